// Reads the program's windows and controls from another process, as a screen
// reader on Windows does, through UI Automation's flat client functions, and
// checks what it reads against the forms the program is built from
// (form_controls.h, made from windows/*.ui) and the calculation's own result.
//
//   uia_client.exe
//       the three windows (Help and About open): each one's control type
//       (Window), name (its title), id (its form's object name) and that it
//       is enabled.
//   uia_client.exe controls calculate|reset [WINDOW...]
//       the windows named by their forms' object names (Form1, OmbrixHelp,
//       Form2; all three when none is named) as above, and every control in
//       each, walked down from the window as a reader's tree walker goes:
//       each control found by its id, with the control type its class gives
//       and the name its form gives; the result as Calculate on the
//       1 x 1 x 1 m of galley that windows_uia_test.sh types writes it, or
//       as Reset does.
//   uia_client.exe focus CONTROL...
//       prints "listening" once it listens for focus changes anywhere on the
//       desktop and in the main window, then waits for the focus to reach these controls of the
//       main window in this order, as Tab moves it, each read with its form's
//       name and its class's control type.
//
// Prints what it reads and each difference, and ends with status 0 when there
// is none, 1 when there are, 2 when a function it needs is missing, and 3
// when UI Automation has not answered within a minute, naming what it waited
// for. The same client runs on Windows and under Wine.
//
// Under Wine 8.0 only the first of these can be used: going from a window into
// its controls hangs the program there (see docs/accessibility.md).
#include "calc/calc_load.h"
#include "calc/sheet_fields.h"
#include "form_controls.h"
#include "uia_reader.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using uia::Element;
using uia::idNames;
using uia::Reader;
using uia::utf8;

std::wstring wide(const char *text) { return std::wstring(text, text + std::strlen(text)); }

// One line at a time: focus changes are reported from UI Automation's thread.
std::mutex output;
template <typename... Args>
void say(const char *format, Args... args)
{
    std::lock_guard<std::mutex> lock(output);
    std::printf(format, args...);
    std::fflush(stdout);
}

// What the client is waiting for, named when UI Automation never answers.
std::mutex waitingLock;
std::string waitingFor = "starting";

void waiting(const std::string &what)
{
    std::lock_guard<std::mutex> lock(waitingLock);
    waitingFor = what;
}

DWORD WINAPI watchdog(void *)
{
    Sleep(60000);
    std::lock_guard<std::mutex> lock(waitingLock);
    say("FAIL UI Automation gave no answer within a minute, while %s\n", waitingFor.c_str());
    ExitProcess(3);
}

// The sheet the test typed: 1 x 1 x 1 m of galley (windows_uia_test.sh).
calc::CalcSheet typedSheet()
{
    calc::CalcSheet sheet;
    sheet.txtLength = sheet.txtWidth = sheet.txtHeight = "1";
    sheet.optGalley = true;
    return sheet;
}

// What a label bound to the sheet (the result) shows, by the form's object
// name: the calculation's own writing after the command.
std::optional<std::wstring> boundLabelText(const calc::CalcSheet &sheet, const form_controls::Control &control)
{
    if (std::strcmp(control.qtClass, "QLabel") != 0)
        return std::nullopt;
    for (const sheet_fields::TextField &field : sheet_fields::kTexts) {
        if (wide(field.control) == control.objectName) {
            const std::string &shown = sheet.*field.field;
            return std::wstring(shown.begin(), shown.end()); // the figures are ASCII
        }
    }
    return std::nullopt;
}

// The control type Qt's bridge gives each class of the forms (the role Qt
// gives it, then UI Automation's type for that role).
int controlType(const form_controls::Control &control)
{
    const std::string qtClass = control.qtClass;
    if (qtClass == "QLineEdit")
        return uia::kEdit;
    if (qtClass == "QRadioButton")
        return uia::kRadioButton;
    if (qtClass == "QPushButton")
        return uia::kButton;
    if (qtClass == "QGroupBox")
        return uia::kGroup;
    if (qtClass == "QLabel")
        return control.showsText ? uia::kText : uia::kImage;
    if (qtClass == "QFrame") // the forms' frames are all drawn lines
        return uia::kSeparator;
    return -1;
}

HWND findWindow(const wchar_t *title)
{
    for (int tries = 0; tries < 300; ++tries) {
        if (HWND window = FindWindowW(nullptr, title))
            return window;
        Sleep(100);
    }
    return nullptr;
}

const form_controls::Window *formNamed(const std::wstring &objectName)
{
    for (const form_controls::Window &window : form_controls::kWindows) {
        if (objectName == window.objectName)
            return &window;
    }
    return nullptr;
}

// The window itself, checked as a reader first meets it; its node, or none.
uia::Node readWindow(const Reader &reader, const form_controls::Window &expected, int &failures)
{
    waiting("reading the window " + utf8(expected.title));
    HWND window = findWindow(expected.title);
    uia::Node node = nullptr;
    if (!window || FAILED(reader.api.nodeFromHandle(window, &node)) || !node) {
        say("FAIL %s: the window cannot be read (window %p)\n", utf8(expected.title).c_str(),
            static_cast<void *>(window));
        ++failures;
        return nullptr;
    }
    const std::wstring name = reader.textOf(node, uia::kNameProperty);
    const std::wstring id = reader.textOf(node, uia::kAutomationIdProperty);
    const int type = reader.numberOf(node, uia::kControlTypeProperty);
    const int enabled = reader.numberOf(node, uia::kIsEnabledProperty);
    say("%d %s \"%s\"%s\n", type, utf8(id).c_str(), utf8(name).c_str(), enabled == 1 ? "" : " (not enabled)");
    if (type != uia::kWindow || name != expected.title || !idNames(id, expected.objectName) || enabled != 1) {
        say("FAIL wanted %d %s \"%s\", enabled\n", uia::kWindow, utf8(expected.objectName).c_str(),
            utf8(expected.title).c_str());
        ++failures;
    }
    return node;
}

// A control of the form among what was read under its window, by its id.
const Element *findControl(const std::vector<Element> &read, const form_controls::Control &control)
{
    const Element *found = nullptr;
    for (const Element &element : read) {
        if (idNames(element.id, control.objectName))
            found = &element;
    }
    return found;
}

// Every control of the window's form among what was read under the window,
// with its name and type.
int checkControls(const std::vector<Element> &read, const form_controls::Window &window,
                  const calc::CalcSheet &sheet)
{
    int failures = 0;
    for (const form_controls::Control &control : window.controls) {
        const std::wstring name = boundLabelText(sheet, control).value_or(control.name);
        const int type = controlType(control);
        const Element *found = findControl(read, control);
        const std::string what = utf8(window.objectName) + "." + utf8(control.objectName);
        if (!found) {
            say("FAIL %s: not found under its window\n", what.c_str());
            ++failures;
        } else if (found->type != type || found->name != name) {
            say("FAIL %s: read %d \"%s\", wanted %d \"%s\"\n", what.c_str(), found->type, utf8(found->name).c_str(),
                type, utf8(name).c_str());
            ++failures;
        }
    }
    return failures;
}

// Whether the labels bound to the sheet read as the calculation wrote them
// yet: the program may still be handling the key that ran the command.
bool commandShown(const std::vector<Element> &read, const form_controls::Window &window,
                  const calc::CalcSheet &sheet)
{
    for (const form_controls::Control &control : window.controls) {
        const std::optional<std::wstring> shown = boundLabelText(sheet, control);
        const Element *found = findControl(read, control);
        if (shown && (!found || found->name != *shown))
            return false;
    }
    return true;
}

void release(const Reader &reader, std::vector<Element> &read)
{
    for (const Element &element : read)
        reader.api.nodeRelease(element.node);
    read.clear();
}

int readControls(const Reader &reader, const calc::CalcSheet &sheet, const std::vector<std::wstring> &windows)
{
    int failures = 0;
    for (const std::wstring &objectName : windows) {
        const form_controls::Window *form = formNamed(objectName);
        if (!form) {
            say("FAIL no form's window is named %s\n", utf8(objectName).c_str());
            ++failures;
            continue;
        }
        uia::Node node = readWindow(reader, *form, failures);
        if (!node)
            continue;
        std::vector<Element> read;
        for (int tries = 50;; Sleep(200)) {
            reader.walk(Element{node, form->title, form->objectName, uia::kWindow}, read);
            if (commandShown(read, *form, sheet) || --tries == 0)
                break;
            release(reader, read);
        }
        for (const Element &element : read)
            say("  %d %s \"%s\"\n", element.type, utf8(element.id).c_str(), utf8(element.name).c_str());
        failures += checkControls(read, *form, sheet);
        release(reader, read);
        reader.api.nodeRelease(node);
    }
    return failures;
}

// Focus changes, as UI Automation's thread reports them.
struct FocusChanges {
    const Reader *reader = nullptr;
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::mutex lock;
    std::vector<Element> seen;
} focusChanges;

void WINAPI onFocusChanged(uia::EventArgs *, SAFEARRAY *data, BSTR)
{
    std::optional<Element> element = focusChanges.reader->element(data);
    if (!element)
        return;
    focusChanges.reader->api.nodeRelease(element->node);
    element->node = nullptr;
    say("focus: %d %s \"%s\"\n", element->type, utf8(element->id).c_str(), utf8(element->name).c_str());
    std::lock_guard<std::mutex> lock(focusChanges.lock);
    focusChanges.seen.push_back(*element);
    SetEvent(focusChanges.arrived);
}

int followFocus(const Reader &reader, const std::vector<std::wstring> &controls)
{
    const form_controls::Window &main = form_controls::kWindows[0];
    std::vector<const form_controls::Control *> expected;
    for (const std::wstring &objectName : controls) {
        for (const form_controls::Control &control : main.controls) {
            if (objectName == control.objectName)
                expected.push_back(&control);
        }
        if (expected.empty() || expected.back()->objectName != objectName) {
            say("FAIL the main window's form has no control %s\n", utf8(objectName).c_str());
            return 1;
        }
    }
    focusChanges.reader = &reader;
    waiting("registering for focus changes");
    uia::Node desktop = nullptr;
    uia::Event registration = nullptr;
    uia::CacheRequest request = uia::withProperties();
    if (FAILED(reader.api.getRootNode(&desktop))
        || FAILED(reader.api.addEvent(desktop, uia::kFocusChangedEvent, onFocusChanged, uia::kScopeSubtree, nullptr,
                                      0, &request, &registration))) {
        say("FAIL cannot listen for focus changes\n");
        return 1;
    }
    // Windows hands a desktop-wide handler the focus changes of every
    // window's own provider; Wine 10.0 only those of the windows added to it.
    if (FAILED(reader.api.eventAddWindow(registration, findWindow(main.title)))) {
        say("FAIL cannot listen for the main window's focus changes\n");
        return 1;
    }
    say("listening\n");

    // The expected controls in order, among whatever else takes the focus.
    int failures = 0;
    size_t next = 0, read = 0;
    waiting("waiting for the focus to reach " + utf8(expected[0]->objectName));
    while (next < expected.size() && WaitForSingleObject(focusChanges.arrived, 30000) == WAIT_OBJECT_0) {
        std::lock_guard<std::mutex> lock(focusChanges.lock);
        for (; read < focusChanges.seen.size() && next < expected.size(); ++read) {
            const Element &element = focusChanges.seen[read];
            const form_controls::Control &control = *expected[next];
            if (!idNames(element.id, control.objectName))
                continue;
            if (element.type != controlType(control) || element.name != control.name) {
                say("FAIL focus on %s: read %d \"%s\", wanted %d \"%s\"\n", utf8(control.objectName).c_str(),
                    element.type, utf8(element.name).c_str(), controlType(control), utf8(control.name).c_str());
                ++failures;
            }
            if (++next < expected.size())
                waiting("waiting for the focus to reach " + utf8(expected[next]->objectName));
        }
    }
    if (next < expected.size()) {
        say("FAIL the focus never reached %s\n", utf8(expected[next]->objectName).c_str());
        ++failures;
    }
    waiting("no longer listening for focus changes");
    reader.api.removeEvent(registration);
    reader.api.nodeRelease(desktop);
    return failures;
}

} // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CloseHandle(CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr));
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> words(arguments + 1, arguments + count);
    LocalFree(arguments);

    Reader reader;
    reader.waiting = waiting;
    const std::string missing = reader.api.load();
    const bool windowsOnly = words.empty();
    // Only the windows need no more than the two functions Wine 8.0 has.
    if (!reader.api.nodeFromHandle || !reader.api.getPropertyValue || (!windowsOnly && !missing.empty())) {
        say("FAIL UI Automation's client functions are missing: %s\n", missing.c_str());
        return 2;
    }

    int failures = 0;
    if (windowsOnly) {
        for (const form_controls::Window &window : form_controls::kWindows) {
            if (uia::Node node = readWindow(reader, window, failures))
                reader.api.nodeRelease(node);
        }
        say(failures ? "%d differences\n" : "every window as its form has it\n", failures);
    } else if (words[0] == L"controls" && words.size() >= 2 && (words[1] == L"calculate" || words[1] == L"reset")) {
        calc::CalcSheet sheet = typedSheet();
        (words[1] == L"calculate" ? calc::CalcLoad : calc::ResetSheet)(sheet);
        say("the result after %s: \"%s\"\n", utf8(words[1]).c_str(), sheet.lblLoadCaption.c_str());
        std::vector<std::wstring> windows(words.begin() + 2, words.end());
        if (windows.empty()) {
            for (const form_controls::Window &window : form_controls::kWindows)
                windows.emplace_back(window.objectName);
        }
        failures = readControls(reader, sheet, windows);
        say(failures ? "%d differences\n" : "every control as its form has it\n", failures);
    } else if (words[0] == L"focus" && words.size() >= 2) {
        failures = followFocus(reader, std::vector<std::wstring>(words.begin() + 1, words.end()));
        say(failures ? "%d differences\n" : "the focus went as the tab order has it\n", failures);
    } else {
        say("usage: uia_client.exe [controls calculate|reset [WINDOW...] | focus CONTROL...]\n");
        return 2;
    }
    return failures ? 1 : 0;
}
