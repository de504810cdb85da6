// Reads the program's three windows as a screen reader on Windows does,
// from another process, through UI Automation's client functions, and checks
// every control's name and control type against a table.
//
//   uia_client.exe        (the program running, with Help and About open)
//
// Prints every element it reads, then each difference from the table; ends
// with status 0 when there is none. The functions are looked up at run time,
// so the same client runs on Windows and on Wine 8.0, which has these flat
// functions but not the COM client object.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// UI Automation's identifiers (UIAutomationClient.h).
constexpr int kControlTypeProperty = 30003;
constexpr int kNameProperty = 30005;
constexpr int kIsEnabledProperty = 30010;
constexpr int kAutomationIdProperty = 30011;
constexpr int kButton = 50000, kEdit = 50004, kRadioButton = 50013, kText = 50020, kWindow = 50032;
constexpr int kNavigateFirstChild = 3, kNavigateNextSibling = 1;

using Node = void *; // HUIANODE

// The functions take this by address. step() passes type 0, which filters nothing out, so the walk
// meets the elements the provider offers.
struct Condition {
    int type; // ConditionType_True
};

// Passed by address too, so the order and types of the fields must stay as UI Automation lays them
// out. step() asks for no properties and no patterns: read() fetches the properties later, one
// call apiece.
struct CacheRequest {
    Condition *viewCondition;
    int scope; // TreeScope_Element
    int *properties;
    int propertyCount;
    int *patterns;
    int patternCount;
    int elementMode; // AutomationElementMode_Full
};

// The pointers may be called only after load() has returned true.
struct Uia {
    HRESULT(WINAPI *nodeFromHandle)(HWND, Node *);
    HRESULT(WINAPI *getPropertyValue)(Node, int, VARIANT *);
    HRESULT(WINAPI *navigate)(Node, int, Condition *, CacheRequest *, SAFEARRAY **, BSTR *);
    HRESULT(WINAPI *nodeFromVariant)(VARIANT *, Node *);

    // Stops at the first function that is missing, which leaves the pointers after it unset. The
    // library stays loaded, because the pointers lead into it.
    bool load()
    {
        HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
        if (!core)
            return false;
        // The pointer comes in by reference, so its own declaration supplies the signature to cast
        // to, and a new function needs only a member and a name here.
        const auto get = [core](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void *>(GetProcAddress(core, name)));
            return function != nullptr;
        };
        return get(nodeFromHandle, "UiaNodeFromHandle") && get(getPropertyValue, "UiaGetPropertyValue")
            && get(navigate, "UiaNavigate") && get(nodeFromVariant, "UiaHUiaNodeFromVariant");
    }
};

// What read() got of one element. The defaults match what number() gives for a property it cannot
// read: control type 0, which no row of the tables wants, and not enabled.
struct Element {
    std::wstring automationId, name;
    int controlType = 0;
    bool enabled = false;
    // Steps below the window, which is 0; used only to indent the printout.
    int depth = 0;
};

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    // The first call has no buffer and only measures: a single é is one wide character but two
    // bytes. The length is passed explicitly, so no terminating null is counted.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

// Keeps a reference to the function table, which must therefore be loaded and outlive the reader.
class Reader
{
public:
    explicit Reader(const Uia &uia)
        : uia(uia)
    {
    }

    // Depth first, a parent before its children. The starting node is added before any navigation,
    // so out is not empty afterwards, and check() takes its first element for the window.
    void walk(Node node, int depth, std::vector<Element> &out) const
    {
        out.push_back(read(node, depth));
        for (Node child = step(node, kNavigateFirstChild); child; child = step(child, kNavigateNextSibling))
            walk(child, depth + 1, out);
    }

private:
    // Blank when the call fails or the value is no string, so an unreadable name looks the same as
    // an empty one.
    std::wstring text(Node node, int property) const
    {
        VARIANT value;
        VariantInit(&value);
        std::wstring result;
        // The length comes from the BSTR itself, and the text is copied before VariantClear frees
        // it.
        if (SUCCEEDED(uia.getPropertyValue(node, property, &value)) && V_VT(&value) == VT_BSTR && V_BSTR(&value))
            result.assign(V_BSTR(&value), SysStringLen(V_BSTR(&value)));
        VariantClear(&value);
        return result;
    }

    // Gives 0 on failure or for any other type of value. A boolean becomes 0 or 1, since
    // VARIANT_TRUE itself is -1.
    int number(Node node, int property) const
    {
        VARIANT value;
        VariantInit(&value);
        int result = 0;
        if (SUCCEEDED(uia.getPropertyValue(node, property, &value))) {
            if (V_VT(&value) == VT_I4)
                result = V_I4(&value);
            else if (V_VT(&value) == VT_BOOL)
                result = V_BOOL(&value) != VARIANT_FALSE;
        }
        VariantClear(&value);
        return result;
    }

    Element read(Node node, int depth) const
    {
        return {text(node, kAutomationIdProperty), text(node, kNameProperty), number(node, kControlTypeProperty),
                number(node, kIsEnabledProperty) != 0, depth};
    }

    // The element in a direction, or none. Its node is the first cell of the
    // cache UiaNavigate returns; the cache is kept for as long as the client
    // runs, since the node may be held by it.
    Node step(Node node, int direction) const
    {
        Condition always{0};
        CacheRequest request{&always, 1, nullptr, 0, nullptr, 0, 1};
        SAFEARRAY *cache = nullptr;
        BSTR tree = nullptr;
        // A failed call and the absence of a further element both give null, which ends the loop
        // in walk() at this level.
        if (FAILED(uia.navigate(node, direction, &always, &request, &cache, &tree)) || !cache)
            return nullptr;
        SysFreeString(tree);
        // The cache has two dimensions, hence two indices: row 0, column 0 is the node.
        LONG index[2] = {0, 0};
        VARIANT cell;
        VariantInit(&cell);
        Node found = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(cache, index, &cell)))
            uia.nodeFromVariant(&cell, &found);
        return found;
    }

    const Uia &uia;
};

struct Expected {
    const wchar_t *control; // the last part of its AutomationId; nullptr for the window itself
    int controlType;
    const wchar_t *name;
};

// The title finds the window, so it must be the whole title, double space included. Elements that
// are read but have no row are printed and not counted as differences.
struct WindowTable {
    const wchar_t *title;
    std::vector<Expected> controls;
};

const WindowTable kWindows[] = {
    {L"Kestrova Cooling Load Tallwick  Metric",
     {
         {nullptr, kWindow, L"Kestrova Cooling Load Tallwick  Metric"},
         {L"txtLength", kEdit, L"Average Length"},
         {L"txtWidth", kEdit, L"Average Width"},
         {L"txtHeight", kEdit, L"Average Height"},
         {L"txtTempInside", kEdit, L"Room Temperature Desired"},
         {L"txtTempOutside", kEdit, L"Maximum Outside Air Temperature"},
         {L"optPilothouse", kRadioButton, L"Pilothouse"},
         {L"optGalley", kRadioButton, L"Galley"},
         {L"optUpperDeck", kRadioButton, L"Upper Deck Area"},
         {L"optMidDeck", kRadioButton, L"Mid-Deck Area"},
         {L"optLowerDeck", kRadioButton, L"Lower Deck Area"},
         {L"cmdCalcLoad", kButton, L"Calculate Cooling Load"},
         {L"cmdReset", kButton, L"Reset"},
         {L"cmdAbout", kButton, L"About"},
         {L"cmdExit", kButton, L"Exit"},
         {L"cmdHelp", kButton, L"Help"},
         // The result, as the test left it: 1 x 1 x 1 m of galley.
         {L"lblLoad", kText, L"706"},
     }},
    {L"Help",
     {
         {nullptr, kWindow, L"Help"},
         {L"Label1", kText, L"Instructions for Program Use"},
         {L"cmdExit", kButton, L"Close"},
     }},
    {L"About Kestrova Cooling Load Tallwick",
     {
         {nullptr, kWindow, L"About Kestrova Cooling Load Tallwick"},
         {L"Label2", kText, L"email address: sales@kestrova.example"},
         {L"cmdExit", kButton, L"Close"},
     }},
};

// The dot makes the match cover a whole object name: ".cmdHelp" ends "Form1.cmdHelp" but not
// "Form1.xcmdHelp". An id that is just "cmdHelp", with no parent before it, does not match.
bool endsWithControl(const std::wstring &automationId, const wchar_t *control)
{
    const std::wstring suffix = std::wstring(L".") + control;
    return automationId.size() > suffix.size()
        && automationId.compare(automationId.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Tries 300 times, 100 ms apart, so a window that is still opening has about 30 seconds to appear.
// Null when it does not.
HWND findWindow(const wchar_t *title)
{
    for (int tries = 0; tries < 300; ++tries) {
        if (HWND window = FindWindowW(nullptr, title))
            return window;
        Sleep(100);
    }
    return nullptr;
}

// Returns the number of differences: at most one for a row, however many of its values are wrong,
// and a single one for a window that cannot be read.
int check(const Uia &uia, const WindowTable &table)
{
    std::printf("== %s\n", utf8(table.title).c_str());
    HWND window = findWindow(table.title);
    Node root = nullptr;
    if (!window || FAILED(uia.nodeFromHandle(window, &root)) || !root) {
        std::printf("FAIL the window cannot be read (window %p)\n", static_cast<void *>(window));
        return 1;
    }
    std::vector<Element> elements;
    Reader(uia).walk(root, 0, elements);
    for (const Element &element : elements) {
        // The empty string padded to twice the depth makes the indent: depth 2 gives four spaces.
        std::printf("%*s%d %s \"%s\"%s\n", 2 * element.depth, "", element.controlType,
                    utf8(element.automationId).c_str(), utf8(element.name).c_str(),
                    element.enabled ? "" : " (disabled)");
    }
    int failures = 0;
    for (const Expected &expected : table.controls) {
        const Element *found = nullptr;
        if (!expected.control) {
            found = &elements.front();
        } else {
            // The loop runs to the end, so if several ids match, the last one in walk order is
            // compared.
            for (const Element &element : elements) {
                if (endsWithControl(element.automationId, expected.control))
                    found = &element;
            }
        }
        const std::string what = expected.control ? utf8(expected.control) : "the window";
        if (!found) {
            std::printf("FAIL %s: not found\n", what.c_str());
            ++failures;
        } else if (found->controlType != expected.controlType || found->name != expected.name || !found->enabled) {
            std::printf("FAIL %s: %d \"%s\"%s, wanted %d \"%s\"\n", what.c_str(), found->controlType,
                        utf8(found->name).c_str(), found->enabled ? "" : " disabled", expected.controlType,
                        utf8(expected.name).c_str());
            ++failures;
        }
    }
    return failures;
}

} // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Uia uia{};
    if (!uia.load()) {
        std::printf("FAIL UI Automation's client functions are missing\n");
        // Status 2 tells a system without these functions from one where the controls differ,
        // which ends with 1.
        return 2;
    }
    // A failing window does not stop the run; the remaining ones are still read and their
    // differences added.
    int failures = 0;
    for (const WindowTable &table : kWindows)
        failures += check(uia, table);
    // The second text has no placeholder, and printf ignores the spare argument.
    std::printf(failures ? "%d differences\n" : "every control as the table has it\n", failures);
    std::fflush(stdout);
    return failures ? 1 : 0;
}
