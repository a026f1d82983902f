#pragma once
// Natural order, the order Explorer shows names in: digit runs compare by their value, other
// characters without regard to letter case, so "Group 2" sorts before "Group 10". Every sorted
// list of the catalogue and the editor compares through NaturalCompare.

#include <string>
#include <string_view>
#include <vector>

namespace zlv {

// Negative, zero or positive, as a sorts before, with or after b. The Windows build asks the
// shell's own comparison (StrCmpLogicalW), so punctuation, accented letters and other scripts
// fall where Explorer puts them; the native build keeps a portable rule that agrees with it on
// names of ASCII letters and digits.
int NaturalCompare(std::wstring_view a, std::wstring_view b);

// A sorted list of texts in natural order; a text equal to one already held (in that order) is
// not added again.
class TMyStringList {
public:
    // Adds the text at its sorted place; false when an equal text is already there.
    bool Add(std::wstring text);
    // Position of a text equal to the given one, or -1.
    int IndexOf(std::wstring_view text) const;
    size_t Count() const { return items_.size(); }
    const std::wstring& operator[](size_t i) const { return items_[i]; }
    const std::vector<std::wstring>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::wstring> items_;
};

} // namespace zlv
