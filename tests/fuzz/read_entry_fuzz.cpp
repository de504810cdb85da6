// Feeds arbitrary bytes to ReadEntry and checks it against a second reading
// of the same grammar (reference_reading.h).
#include "calc/read_entry.h"
#include "tests/calc/double_bits.h"
#include "tests/fuzz/reference_reading.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const double got = calc::ReadEntry(text);
    const double want = referenceReading(text);
    if (bitsOf(got) != bitsOf(want)) {
        std::fprintf(stderr, "ReadEntry gave %a, the reference %a\n", got, want);
        std::abort();
    }
    return 0;
}
