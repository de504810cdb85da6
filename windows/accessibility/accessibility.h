#pragma once

// The program's own accessible interfaces where Qt's fall short of what a
// screen reader needs: the entries (see entry_accessible.h), the result
// announcer (see result_announcer.h), and Help and About as dialogs.
// Installed after the application exists and before any widget does: Qt asks
// the factory installed last first, and its own widgets' factory comes with
// the application; and with a screen reader running, Qt makes and keeps an
// entry's interface as soon as the form names it, so a factory installed
// after that is never asked.
namespace accessibility {

void installInterfaces();
// Widgets made after this get Qt's own interfaces again.
void removeInterfaces();

} // namespace accessibility
