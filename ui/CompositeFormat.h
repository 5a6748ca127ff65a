#pragma once
// CompositeFormat: the designer-set caption formats of the interface ("Level {0}", "{0} %"),
// with numbered placeholders {0}, {1}, ... (fmt syntax, so "{0:.1f}" works too). Numbers are
// written in decimal; a float in the general format of a single-precision number, at most 7
// significant digits (0.5 * 100 gives 50, 12.5 stays 12.5, and 0.3 * 100, which is 30.0000019
// in a float, gives 30).
// A format that does not fit its arguments is logged, naming `owner`, and the arguments are
// written plainly, separated by blanks.

#include <string>

std::string FormatComposite(const std::string& format, const std::string& owner, int value);
std::string FormatComposite(const std::string& format, const std::string& owner, float value);
std::string FormatComposite(const std::string& format, const std::string& owner, int first,
                            int second);
