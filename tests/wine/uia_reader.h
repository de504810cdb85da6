// What a screen reader gets of an element through UI Automation's flat client
// functions (uia_flat_api.h): its node with its name, id and control type,
// asked for together, and the elements under it, as a tree walker visits
// them.
#pragma once

#include "uia_flat_api.h"

#include <optional>
#include <string>
#include <vector>

namespace uia {

inline std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

inline std::wstring text(const VARIANT &value)
{
    return V_VT(&value) == VT_BSTR && V_BSTR(&value) ? std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value)))
                                                     : std::wstring();
}

inline int number(const VARIANT &value)
{
    if (V_VT(&value) == VT_I4)
        return V_I4(&value);
    if (V_VT(&value) == VT_BOOL)
        return V_BOOL(&value) != VARIANT_FALSE;
    return -1;
}

// An id is the object names of the control and its parents, joined by dots.
inline bool idNames(const std::wstring &id, const std::wstring &objectName)
{
    return id == objectName
        || (id.size() > objectName.size()
            && id.compare(id.size() - objectName.size() - 1, std::wstring::npos, L"." + objectName) == 0);
}

// An element as a reader gets it: the properties asked for with it.
struct Element {
    Node node = nullptr;
    std::wstring name;
    std::wstring id;
    int type = -1;
};

inline int cachedProperties[] = {kNameProperty, kAutomationIdProperty, kControlTypeProperty};
inline Condition everything{0};

inline CacheRequest withProperties()
{
    return {&everything, kScopeElement, cachedProperties, 3, nullptr, 0, 1};
}

struct Reader {
    Functions api;
    // Told what the reader is about to wait for, before each request.
    void (*waiting)(const std::string &what) = [](const std::string &) {};

    std::wstring textOf(Node node, int property) const
    {
        VARIANT value;
        VariantInit(&value);
        std::wstring result;
        if (SUCCEEDED(api.getPropertyValue(node, property, &value)))
            result = text(value);
        VariantClear(&value);
        return result;
    }

    int numberOf(Node node, int property) const
    {
        VARIANT value;
        VariantInit(&value);
        int result = -1;
        if (SUCCEEDED(api.getPropertyValue(node, property, &value)))
            result = number(value);
        VariantClear(&value);
        return result;
    }

    // The first row of a requested-data array: the node, then the cached
    // properties in the order asked.
    std::optional<Element> element(SAFEARRAY *data) const
    {
        if (!data)
            return std::nullopt;
        LONG first = 0, column = 0;
        SafeArrayGetLBound(data, 1, &first);
        SafeArrayGetLBound(data, 2, &column);
        VARIANT values[4];
        for (LONG i = 0; i < 4; ++i) {
            VariantInit(&values[i]);
            LONG index[2] = {first, column + i};
            SafeArrayGetElement(data, index, &values[i]);
        }
        Element found;
        api.nodeFromVariant(&values[0], &found.node);
        found.name = text(values[1]);
        found.id = text(values[2]);
        found.type = number(values[3]);
        for (VARIANT &value : values)
            VariantClear(&value);
        if (!found.node)
            return std::nullopt;
        return found;
    }

    std::optional<Element> navigate(Node from, int direction) const
    {
        CacheRequest request = withProperties();
        SAFEARRAY *data = nullptr;
        BSTR structure = nullptr;
        std::optional<Element> found;
        if (SUCCEEDED(api.navigate(from, direction, &everything, &request, &data, &structure)))
            found = element(data);
        if (data)
            SafeArrayDestroy(data);
        SysFreeString(structure);
        return found;
    }

    // Every element under a node, depth first, as a tree walker visits them.
    void walk(const Element &parent, std::vector<Element> &found) const
    {
        waiting("going from " + utf8(parent.id) + " to its first child");
        std::optional<Element> child = navigate(parent.node, kFirstChild);
        while (child && found.size() < 500) {
            found.push_back(*child);
            walk(*child, found);
            waiting("going from " + utf8(child->id) + " to its next sibling");
            child = navigate(child->node, kNextSibling);
        }
    }
};

} // namespace uia
