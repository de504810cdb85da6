// Feeds arbitrary bytes to ReadEntry and checks it against a second reading
// of the same grammar (reference_reading.h); and the number that reading
// finds, without its sign, to DecimalToDouble, against the C library's strtod.
#include "calc/decimal_to_double.h"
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
    // The second reading, from the number it finds (referenceReading's steps,
    // with the number kept for DecimalToDouble below).
    const std::string literal = referenceLiteral(text);
    const double got = calc::ReadEntry(text);
    const double want = literal.empty() ? 0.0 : referenceConversion(literal);
    if (bitsOf(got) != bitsOf(want)) {
        std::fprintf(stderr, "ReadEntry gave %a, the reference %a\n", got, want);
        std::abort();
    }
    if (!literal.empty()) {
        const std::string magnitude = literal.substr(literal[0] == '+' || literal[0] == '-');
        const double converted = calc::DecimalToDouble(magnitude);
        const double strtodReading = referenceConversion(magnitude);
        if (bitsOf(converted) != bitsOf(strtodReading)) {
            std::fprintf(stderr, "DecimalToDouble gave %a, strtod %a\n", converted, strtodReading);
            std::abort();
        }
    }
    return 0;
}
