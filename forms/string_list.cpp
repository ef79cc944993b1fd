/*
 * Keeps texts and their object links in one vector and offers index, name=value, line and
 * delimited views of it. Edits report through Changed, which calls OnChange at once or, between
 * BeginUpdate and EndUpdate, leaves a single call to the outermost EndUpdate. While sorted_ is
 * set, calls that put a text at a chosen position are refused, and Add finds the place by binary
 * search. Compare decides order, duplicates and look-ups alike, so CaseSensitive must not change
 * while the list is sorted.
 */
#include "forms/string_list.h"

#include <algorithm>

namespace {

// Folds only the ASCII letters a to z; other characters, accented ones included, compare by their
// code unit.
char16_t Fold(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

const std::u16string kEmpty;

} // namespace

TStringList::~TStringList() {
    if (OwnsObjects)
        for (Item& item : items_) FreeObject(item.object);
}

void TStringList::FreeObject(TObject* object) {
    if (OwnsObjects) delete object;
}

// Without CaseSensitive the order is that of capital letters: u'a' counts as 0x41 and comes before
// u'_' (0x5F), while with CaseSensitive it is 0x61 and comes after. When one text is the start of
// the other, the shorter comes first.
int TStringList::Compare(std::u16string_view a, std::u16string_view b) const {
    if (CaseSensitive) return a.compare(b);
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TStringList::Changed() {
    if (update_count_ > 0) {
        changed_while_updating_ = true;
        return;
    }
    if (OnChange) OnChange(this);
}

void TStringList::BeginUpdate() {
    ++update_count_;
}

void TStringList::EndUpdate() {
    if (update_count_ == 0) return;
    if (--update_count_ == 0 && changed_while_updating_) {
        // Cleared before the call, or a handler with a BeginUpdate and EndUpdate of its own would
        // raise OnChange again without end.
        changed_while_updating_ = false;
        Changed();
    }
}

const std::u16string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count()) return kEmpty;
    return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::SetString(int index, std::u16string_view text) {
    if (index < 0 || index >= Count() || sorted_) return;
    Item& item = items_[static_cast<std::size_t>(index)];
    if (item.text == text) return;
    item.text = text;
    Changed();
}

TObject* TStringList::Objects(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::SetObject(int index, TObject* object) {
    if (index < 0 || index >= Count()) return;
    Item& item = items_[static_cast<std::size_t>(index)];
    // The same object again must stop here, or an owning list would free the object it goes on
    // holding.
    if (item.object == object) return;
    FreeObject(item.object);
    item.object = object;
    Changed();
}

bool TStringList::Find(std::u16string_view text, int& index) const {
    // Binary search; valid only for a sorted list. index is where text is or would go.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Compare(items_[static_cast<std::size_t>(mid)].text, text);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // With dupAccept a match does not end the search; going on to the left finds the first
            // equal item. In a, b, b, c the text b matches at mid 1, then a at mid 0 moves lo to
            // 1, the result. Otherwise lo = mid puts lo above hi and the loop stops.
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

// A refused duplicate still uses up the object: an owning list deletes it, so the caller must not
// touch it after a result of -1.
int TStringList::Add(std::u16string_view text, TObject* object) {
    int index = Count();
    // Duplicates rule sorted lists only: an unsorted one keeps every line it is given.
    if (sorted_ && Find(text, index) && Duplicates != dupAccept) {
        FreeObject(object);
        return -1;
    }
    items_.insert(items_.begin() + index, Item{std::u16string(text), object});
    Changed();
    return index;
}

bool TStringList::Insert(int index, std::u16string_view text, TObject* object) {
    if (sorted_ || index < 0 || index > Count()) return false;
    items_.insert(items_.begin() + index, Item{std::u16string(text), object});
    Changed();
    return true;
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    // The object is freed only after its item has left the list, so a destructor that looks at the
    // list does not meet the dying object. Clear keeps the same order by swapping the items out
    // first.
    TObject* object = items_[static_cast<std::size_t>(index)].object;
    items_.erase(items_.begin() + index);
    FreeObject(object);
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    std::vector<Item> old;
    old.swap(items_);
    for (Item& item : old) FreeObject(item.object);
    Changed();
}

void TStringList::Exchange(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b || sorted_) return;
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    Changed();
}

// The target is the index the item has afterwards: moving 0 to 2 in A, B, C, D gives B, C, A, D.
void TStringList::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to || sorted_) return;
    Item item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    Changed();
}

int TStringList::IndexOf(std::u16string_view text) const {
    if (sorted_) {
        int index;
        return Find(text, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(items_[static_cast<std::size_t>(i)].text, text) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].object == object) return i;
    return -1;
}

std::u16string TStringList::Names(int index) const {
    const std::u16string& s = Strings(index);
    std::size_t p = s.find(NameValueSeparator);
    return p == std::u16string::npos ? std::u16string() : s.substr(0, p);
}

// The first separator splits the line: a=b=c has the name a and the value b=c. A line without one
// gives an empty text here and in Names.
std::u16string TStringList::ValueFromIndex(int index) const {
    const std::u16string& s = Strings(index);
    std::size_t p = s.find(NameValueSeparator);
    return p == std::u16string::npos ? std::u16string() : s.substr(p + 1);
}

int TStringList::IndexOfName(std::u16string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::u16string& s = items_[static_cast<std::size_t>(i)].text;
        std::size_t p = s.find(NameValueSeparator);
        if (p != std::u16string::npos && Compare(std::u16string_view(s).substr(0, p), name) == 0) return i;
    }
    return -1;
}

std::u16string TStringList::Values(std::u16string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::u16string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::u16string_view name, std::u16string_view value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        Delete(i);
        return;
    }
    std::u16string line(name);
    line += NameValueSeparator;
    line += value;
    if (i < 0) {
        Add(line);
    } else if (sorted_) {
        // A sorted list refuses SetString, so the line is taken out and added again to land at its
        // new place, with the old object passed along.
        TObject* object = items_[static_cast<std::size_t>(i)].object;
        items_.erase(items_.begin() + i);
        Add(line, object);
    } else {
        SetString(i, line);
    }
}

std::u16string TStringList::Text() const {
    std::u16string out;
    for (const Item& item : items_) {
        out += item.text;
        out += u'\n';
    }
    return out;
}

void TStringList::SetText(std::u16string_view text) {
    BeginUpdate();
    Clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        Add(text.substr(start, i - start));
        // CR and LF together end one line. The text a CR LF b LF gives a and b, with no empty line
        // after the last break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) Add(text.substr(start));
    EndUpdate();
}

std::u16string TStringList::DelimitedText() const {
    std::u16string out;
    for (int i = 0; i < Count(); ++i) {
        const std::u16string& s = items_[static_cast<std::size_t>(i)].text;
        if (i > 0) out += Delimiter;
        // An empty item is quoted too, otherwise a list holding one empty text would read the same
        // as an empty list.
        bool quote =
            s.empty() || s.find_first_of(std::u16string{Delimiter, QuoteChar, u' '}) != std::u16string::npos;
        if (!quote) {
            out += s;
            continue;
        }
        out += QuoteChar;
        for (char16_t c : s) {
            if (c == QuoteChar) out += QuoteChar;
            out += c;
        }
        out += QuoteChar;
    }
    return out;
}

void TStringList::SetDelimitedText(std::u16string_view text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i <= n && n > 0) {
        std::u16string item;
        if (i < n && text[i] == QuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == QuoteChar) {
                    // Two quotes inside a quoted item stand for one; a single quote closes it, and
                    // whatever follows up to the delimiter is dropped.
                    if (i + 1 < n && text[i + 1] == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != Delimiter) ++i;
        } else {
            while (i < n && text[i] != Delimiter) item += text[i++];
        }
        Add(item);
        if (i >= n) break;
        ++i; // the delimiter
        // A delimiter at the very end announces one more, empty item: "a," gives a and an empty
        // text.
        if (i == n) {
            Add(u"");
            break;
        }
    }
    EndUpdate();
}

std::u16string TStringList::CommaText() const {
    // The separators are set on a copy because this method is const. The copy does not own the
    // linked objects, so its destructor leaves them alone.
    TStringList copy;
    copy.Assign(this);
    copy.Delimiter = u',';
    copy.QuoteChar = u'"';
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::u16string_view text) {
    char16_t d = Delimiter, q = QuoteChar;
    Delimiter = u',';
    QuoteChar = u'"';
    SetDelimitedText(text);
    Delimiter = d;
    QuoteChar = q;
}

void TStringList::SetSorted(bool value) {
    if (sorted_ == value) return;
    if (value) Sort();
    sorted_ = value;
}

void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
    Changed();
}

bool TStringList::Assign(const TPersistent* source) {
    auto* other = dynamic_cast<const TStringList*>(source);
    if (!other) return false;
    if (other == this) return true;
    BeginUpdate();
    Clear();
    // Objects are linked, never shared as owned.
    for (const Item& item : other->items_)
        items_.push_back(Item{item.text, OwnsObjects ? nullptr : item.object});
    // Set by hand because the items went in without Add; EndUpdate then has a change to report
    // even when both lists were empty.
    changed_while_updating_ = true;
    EndUpdate();
    return true;
}

// Compares the texts exactly, whatever CaseSensitive says, and ignores the objects.
bool TStringList::Equals(const TStringList& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) != other.Strings(i)) return false;
    return true;
}
