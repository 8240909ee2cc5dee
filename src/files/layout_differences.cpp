#include "layout_differences.h"

#include <type_traits>

namespace ombrel::files {

namespace {

using Member = LayoutDifference::Member;

template <typename Value>
void compareRows(std::vector<LayoutDifference>& out, Member member,
                 const LayoutFileContent::PerRow<Value>& was,
                 const LayoutFileContent::PerRow<Value>& now)
{
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        if (was[i] == now[i])
            continue;
        if constexpr (std::is_same_v<Value, int>)
            out.push_back({member, i, std::to_string(was[i]), std::to_string(now[i])});
        else if constexpr (std::is_same_v<Value, model::SharedBytes>)
            out.push_back({member, i, was[i].bytes(), now[i].bytes()});
        else
            out.push_back({member, i, was[i], now[i]});
    }
}

void compareSetting(std::vector<LayoutDifference>& out, Member member, const std::string& was,
                    const std::string& now)
{
    if (was != now)
        out.push_back({member, -1, was, now});
}

} // namespace

std::vector<LayoutDifference> layoutDifferences(const LayoutFileContent& was,
                                                const LayoutFileContent& now)
{
    std::vector<LayoutDifference> out;
    compareRows(out, Member::Row, was.row, now.row);
    compareRows(out, Member::Column, was.column, now.column);
    compareRows(out, Member::Font, was.font, now.font);
    compareRows(out, Member::Height, was.height, now.height);
    compareRows(out, Member::Width, was.width, now.width);
    compareRows(out, Member::Sd, was.sd, now.sd);
    compareRows(out, Member::Rot, was.rot, now.rot);
    compareRows(out, Member::Msg, was.msg, now.msg);
    compareSetting(out, Member::Dpi, was.dpi, now.dpi);
    compareSetting(out, Member::Tlength, was.tlength, now.tlength);
    compareSetting(out, Member::Twidth, was.twidth, now.twidth);
    compareSetting(out, Member::Encoding, was.encoding, now.encoding);
    compareRows(out, Member::Graphic, was.graphics, now.graphics);
    return out;
}

} // namespace ombrel::files
