#include "barcode_data.h"

namespace ombrel::jobreader {

namespace {

constexpr std::size_t kGroupLength = 6;

// "J" + up to six characters + "K" + up to six characters, as the guard rewrite writes it.
UnframedData unframeGroups(std::string_view framed, std::string data)
{
    if (!framed.starts_with('J'))
        return {data + std::string(framed), false};
    framed.remove_prefix(1);
    const std::size_t k = framed.find('K');
    if (k == std::string_view::npos || k > kGroupLength)
        return {data + std::string(framed), false};
    const std::string_view second = framed.substr(k + 1);
    data.append(framed.substr(0, k)).append(second);
    // A second group of characters after a short first one comes from no guard rewrite.
    return {std::move(data),
            second.size() <= kGroupLength && (second.empty() || k == kGroupLength)};
}

} // namespace

std::string_view dataOpening(const model::Symbology& symbology)
{
    return std::string_view(symbology.prefix).substr(symbology.prefix.starts_with('>') ? 1 : 0);
}

std::string_view dataClosing(const model::Symbology& symbology)
{
    return symbology.rewrite == model::DataRewrite::AsIs ? symbology.suffix : "L";
}

UnframedData unframeData(const model::Symbology& symbology, std::string_view framed)
{
    switch (symbology.rewrite) {
    case model::DataRewrite::UpcGuards:
        return unframeGroups(framed, {});
    case model::DataRewrite::Ean13Guards:
        // The first character stands before "J"; an empty text leaves only "JK".
        if (framed.size() >= 2 && framed[1] == 'J')
            return unframeGroups(framed.substr(1), std::string(framed.substr(0, 1)));
        return unframeGroups(framed, {});
    case model::DataRewrite::AsIs:
        break;
    }
    return {std::string(framed), true};
}

} // namespace ombrel::jobreader
