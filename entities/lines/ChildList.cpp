#include "lines/ChildList.h"

#include "base/DrawObj.h"
#include "factory/EntityFactory.h"

void DeleteChildList(ChildList& children, bool owns)
{
    if (owns) {
        for (CDrawObj* child : children)
            delete child;
    }
    children.clear();
    children.shrink_to_fit();
}

void RemoveChildRange(ChildList& children, bool owns, int i, int n)
{
    if (i < 0 || n <= 0 || static_cast<int64_t>(i) + n > static_cast<int64_t>(children.size()))
        return;
    const auto first = children.begin() + i;
    const auto last = first + n;
    if (owns) {
        for (auto it = first; it != last; ++it)
            delete *it;
    }
    children.erase(first, last);
}

void AppendChildCopies(ChildList& children, const ChildList& src)
{
    const size_t before = children.size();
    children.reserve(before + src.size());
    try {
        for (const CDrawObj* child : src) {
            std::unique_ptr<CDrawObj> copy(CloneObject(child));
            if (copy) {
                children.push_back(copy.get());
                copy.release();
            }
        }
    } catch (...) {
        for (size_t i = before; i < children.size(); ++i)
            delete children[i];
        children.resize(before);
        throw;
    }
}

void AdoptChildList(ChildList& children, bool owns, std::vector<std::unique_ptr<CDrawObj>>& loaded)
{
    DeleteChildList(children, owns);
    children.reserve(loaded.size());
    for (auto& child : loaded)
        children.push_back(child.release());
    loaded.clear();
}

uint32_t CountChildRecords(const ChildList& children)
{
    uint32_t count = 0;
    for (const CDrawObj* child : children)
        if (child)
            ++count;
    return count;
}

CDrawObj* NthChild(const ChildList& children, int64_t n)
{
    if (n < 0)
        return nullptr;
    for (CDrawObj* child : children) {
        if (!child)
            continue;
        if (n-- == 0)
            return child;
    }
    return nullptr;
}

int ChildPlace(const ChildList& children, const CDrawObj* e)
{
    int place = 0;
    for (const CDrawObj* child : children) {
        if (!child)
            continue;
        if (child == e)
            return place;
        ++place;
    }
    return -1;
}

void SaveChildRecords(CFile* file, const ChildList& children)
{
    for (CDrawObj* child : children)
        if (child)
            child->Save(file, true);
}
