// Reads the program's three windows from another process, as a screen reader
// on Windows does, through UI Automation's flat client functions, and checks
// what each window tells it against a table: its control type, its name, the
// id that names the window, and that it is enabled.
//
//   uia_client.exe        (the program running, with Help and About open)
//
// Prints what it reads and each difference; ends with status 0 when there is
// none. The functions are looked up at run time, so the same client runs on
// Windows and on Wine 8.0, which has them but not the COM client object.
//
// Only the windows themselves are read. Under Wine 8.0, going from a window
// to its controls (UiaNavigate, UiaFind) hangs the program, in this process
// or any other: Wine 8.0 registers each new element from a thread of its own,
// which calls Qt's element through the program's main thread while the main
// thread waits for it. The controls' names and roles, which Qt's bridge turns
// into their UI Automation names and control types, are checked inside the
// program's process instead (accessibility_test.cpp).
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

namespace {

// UI Automation's identifiers (UIAutomationClient.h).
constexpr int kControlTypeProperty = 30003;
constexpr int kNameProperty = 30005;
constexpr int kIsEnabledProperty = 30010;
constexpr int kAutomationIdProperty = 30011;
constexpr int kWindowControlType = 50032;

using Node = void *; // HUIANODE
using NodeFromHandle = HRESULT(WINAPI *)(HWND, Node *);
using GetPropertyValue = HRESULT(WINAPI *)(Node, int, VARIANT *);

struct Expected {
    const wchar_t *title;    // its name, and how it is found
    const wchar_t *objectId; // the last part of its AutomationId
};

const Expected kWindows[] = {
    {L"Kestrova Cooling Load Tallwick  Metric", L"Form1"},
    {L"Help", L"OmbrixHelp"},
    {L"About Kestrova Cooling Load Tallwick", L"Form2"},
};

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

struct Reader {
    GetPropertyValue getPropertyValue;

    std::wstring text(Node node, int property) const
    {
        VARIANT value;
        VariantInit(&value);
        std::wstring result;
        if (SUCCEEDED(getPropertyValue(node, property, &value)) && V_VT(&value) == VT_BSTR && V_BSTR(&value))
            result.assign(V_BSTR(&value), SysStringLen(V_BSTR(&value)));
        VariantClear(&value);
        return result;
    }

    int number(Node node, int property) const
    {
        VARIANT value;
        VariantInit(&value);
        int result = -1;
        if (SUCCEEDED(getPropertyValue(node, property, &value))) {
            if (V_VT(&value) == VT_I4)
                result = V_I4(&value);
            else if (V_VT(&value) == VT_BOOL)
                result = V_BOOL(&value) != VARIANT_FALSE;
        }
        VariantClear(&value);
        return result;
    }
};

HWND findWindow(const wchar_t *title)
{
    for (int tries = 0; tries < 300; ++tries) {
        if (HWND window = FindWindowW(nullptr, title))
            return window;
        Sleep(100);
    }
    return nullptr;
}

bool endsWith(const std::wstring &text, const std::wstring &part)
{
    return text == part
        || (text.size() > part.size() && text.compare(text.size() - part.size() - 1, std::wstring::npos, L"." + part) == 0);
}

int check(NodeFromHandle nodeFromHandle, const Reader &reader, const Expected &expected)
{
    HWND window = findWindow(expected.title);
    Node node = nullptr;
    if (!window || FAILED(nodeFromHandle(window, &node)) || !node) {
        std::printf("FAIL %s: the window cannot be read (window %p)\n", utf8(expected.title).c_str(),
                    static_cast<void *>(window));
        return 1;
    }
    const std::wstring name = reader.text(node, kNameProperty);
    const std::wstring id = reader.text(node, kAutomationIdProperty);
    const int type = reader.number(node, kControlTypeProperty);
    const int enabled = reader.number(node, kIsEnabledProperty);
    std::printf("%d %s \"%s\"%s\n", type, utf8(id).c_str(), utf8(name).c_str(), enabled == 1 ? "" : " (not enabled)");
    if (type == kWindowControlType && name == expected.title && endsWith(id, expected.objectId) && enabled == 1)
        return 0;
    std::printf("FAIL wanted %d %s \"%s\", enabled\n", kWindowControlType, utf8(expected.objectId).c_str(),
                utf8(expected.title).c_str());
    return 1;
}

} // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    const auto nodeFromHandle = reinterpret_cast<NodeFromHandle>(
        reinterpret_cast<void *>(core ? GetProcAddress(core, "UiaNodeFromHandle") : nullptr));
    const Reader reader{reinterpret_cast<GetPropertyValue>(
        reinterpret_cast<void *>(core ? GetProcAddress(core, "UiaGetPropertyValue") : nullptr))};
    if (!nodeFromHandle || !reader.getPropertyValue) {
        std::printf("FAIL UI Automation's client functions are missing\n");
        return 2;
    }
    int failures = 0;
    for (const Expected &window : kWindows)
        failures += check(nodeFromHandle, reader, window);
    std::printf(failures ? "%d differences\n" : "every window as the table has it\n", failures);
    std::fflush(stdout);
    return failures ? 1 : 0;
}
