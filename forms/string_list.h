// String lists: ordered texts, each with an optional object link (not owned unless
// OwnsObjects), kept sorted on demand, with the "name=value" and delimited-text views.
#pragma once

#include "forms/events.h"
#include "forms/object.h"

#include <string>
#include <string_view>
#include <vector>

enum class TDuplicates { dupIgnore, dupAccept, dupError };
using enum TDuplicates;

class TStringList : public TPersistent {
public:
    TStringList() = default;
    ~TStringList() override;

    int Count() const { return static_cast<int>(items_.size()); }
    const std::u16string& Strings(int index) const;
    void SetString(int index, std::u16string_view text);
    TObject* Objects(int index) const;
    void SetObject(int index, TObject* object);

    // Adds in place (at the sorted position when Sorted); returns the index, or -1 when a
    // sorted list refused a duplicate. Duplicates rule sorted lists only.
    int Add(std::u16string_view text, TObject* object = nullptr);
    // Inserting into a sorted list is refused (returns false).
    bool Insert(int index, std::u16string_view text, TObject* object = nullptr);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);

    int IndexOf(std::u16string_view text) const;
    int IndexOfObject(const TObject* object) const;
    int IndexOfName(std::u16string_view name) const;
    std::u16string Names(int index) const;
    std::u16string ValueFromIndex(int index) const;
    std::u16string Values(std::u16string_view name) const;
    // An empty value removes the pair.
    void SetValue(std::u16string_view name, std::u16string_view value);

    // Lines joined with line feeds (each line ends with one); setting splits on CR, LF or CRLF.
    std::u16string Text() const;
    void SetText(std::u16string_view text);
    // Items separated by Delimiter; items holding the delimiter, a quote or a space are quoted.
    std::u16string DelimitedText() const;
    void SetDelimitedText(std::u16string_view text);
    std::u16string CommaText() const;
    void SetCommaText(std::u16string_view text);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    void Sort();
    bool Find(std::u16string_view text, int& index) const;

    bool Assign(const TPersistent* source) override;
    bool Equals(const TStringList& other) const;

    void BeginUpdate();
    void EndUpdate();

    TDuplicates Duplicates = dupIgnore;
    bool CaseSensitive = false;
    bool OwnsObjects = false;
    char16_t Delimiter = u',';
    char16_t QuoteChar = u'"';
    char16_t NameValueSeparator = u'=';
    TNotifyEvent OnChange;

private:
    struct Item {
        std::u16string text;
        TObject* object = nullptr;
    };
    int Compare(std::u16string_view a, std::u16string_view b) const;
    void Changed();
    void FreeObject(TObject* object);

    std::vector<Item> items_;
    bool sorted_ = false;
    int update_count_ = 0;
    bool changed_while_updating_ = false;
};
