#include "gtin_check_digit.h"

namespace ombrel::model {

int gtinCheckDigit(std::string_view digits)
{
    // From the right, the digits weigh 3, 1, 3, 1 ...
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

} // namespace ombrel::model
