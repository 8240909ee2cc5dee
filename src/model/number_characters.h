#pragma once

namespace ombrel::model {

// True for a character that a digit place of a text field's input mask takes: a number of
// any script ("7", "²", "٣", "Ⅻ"). A character beyond the basic plane never is: the field
// sees it as two UTF-16 halves, and neither is a number.
bool isNumberCharacter(char32_t c);

} // namespace ombrel::model
