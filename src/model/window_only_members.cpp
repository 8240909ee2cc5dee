/*
 * Compares one window-only member of two layouts by following whichever member pointer its table
 * entry sets, tested in a fixed order; an entry with none of the first five set is read through
 * serial.
 */
#include "window_only_members.h"

namespace ombrel::model {

bool differs(const WindowOnlyMember& member, const TicketLayout& a, const TicketLayout& b, int row)
{
    // rows.at throws std::out_of_range when row lies outside either layout's rows; only per-row
    // members read row.
    if (member.row_text)
        return a.rows.at(row).*member.row_text != b.rows.at(row).*member.row_text;
    if (member.row_flag)
        return a.rows.at(row).*member.row_flag != b.rows.at(row).*member.row_flag;
    if (member.setting)
        return a.*member.setting != b.*member.setting;
    if (member.setting_flag)
        return a.*member.setting_flag != b.*member.setting_flag;
    if (member.setting_number)
        return a.*member.setting_number != b.*member.setting_number;
    return a.*member.serial != b.*member.serial;
}

} // namespace ombrel::model
