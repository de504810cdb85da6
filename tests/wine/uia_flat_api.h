// UI Automation's flat client functions (UIAutomationCoreApi.h), which
// MinGW-w64 10's headers do not declare, looked up in uiautomationcore.dll
// at run time: a function the running Windows or Wine lacks is then named
// rather than stopping the client from loading.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <type_traits>

namespace uia {

// Identifiers (UIAutomationClient.h).
constexpr int kControlTypeProperty = 30003;
constexpr int kNameProperty = 30005;
constexpr int kIsEnabledProperty = 30010;
constexpr int kAutomationIdProperty = 30011;
constexpr int kFocusChangedEvent = 20005;

constexpr int kButton = 50000;
constexpr int kEdit = 50004;
constexpr int kImage = 50006;
constexpr int kRadioButton = 50013;
constexpr int kText = 50020;
constexpr int kSeparator = 50025;
constexpr int kGroup = 50026;
constexpr int kWindow = 50032;

constexpr int kNextSibling = 1; // NavigateDirection
constexpr int kFirstChild = 3;
constexpr int kScopeElement = 1; // TreeScope
constexpr int kScopeSubtree = 7;

using Node = void *;  // HUIANODE
using Event = void *; // HUIAEVENT

struct Condition { // UiaCondition
    int type;      // ConditionType_True is 0
};

struct CacheRequest { // UiaCacheRequest
    Condition *viewCondition;
    int scope;
    int *properties;
    int propertyCount;
    int *patterns;
    int patternCount;
    int elementMode; // AutomationElementMode_Full is 1: the nodes come too
};

struct EventArgs { // UiaEventArgs
    int type;
    int eventId;
};

using EventCallback = void(WINAPI *)(EventArgs *, SAFEARRAY *requestedData, BSTR treeStructure);

struct Functions {
    HRESULT(WINAPI *nodeFromHandle)(HWND, Node *) = nullptr;
    HRESULT(WINAPI *getPropertyValue)(Node, int, VARIANT *) = nullptr;
    HRESULT(WINAPI *navigate)(Node, int direction, Condition *, CacheRequest *, SAFEARRAY **, BSTR *) = nullptr;
    HRESULT(WINAPI *nodeFromVariant)(VARIANT *, Node *) = nullptr;
    BOOL(WINAPI *nodeRelease)(Node) = nullptr;
    HRESULT(WINAPI *getRootNode)(Node *) = nullptr;
    HRESULT(WINAPI *addEvent)(Node, int eventId, EventCallback, int scope, int *properties, int propertyCount,
                              CacheRequest *, Event *) = nullptr;
    HRESULT(WINAPI *removeEvent)(Event) = nullptr;
    HRESULT(WINAPI *eventAddWindow)(Event, HWND) = nullptr;

    // Looks them all up; returns the names of those missing, blank when
    // none is.
    std::string load()
    {
        HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
        std::string missing;
        const auto find = [&](auto &function, const char *name) {
            FARPROC address = core ? GetProcAddress(core, name) : nullptr;
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(reinterpret_cast<void *>(address));
            if (!address)
                missing += std::string(missing.empty() ? "" : ", ") + name;
        };
        find(nodeFromHandle, "UiaNodeFromHandle");
        find(getPropertyValue, "UiaGetPropertyValue");
        find(navigate, "UiaNavigate");
        find(nodeFromVariant, "UiaHUiaNodeFromVariant");
        find(nodeRelease, "UiaNodeRelease");
        find(getRootNode, "UiaGetRootNode");
        find(addEvent, "UiaAddEvent");
        find(removeEvent, "UiaRemoveEvent");
        find(eventAddWindow, "UiaEventAddWindow");
        return missing;
    }
};

} // namespace uia
