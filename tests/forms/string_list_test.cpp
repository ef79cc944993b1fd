/*
 * Pins down how TStringList orders, refuses, parses and reports its strings. Sorting changes what
 * an add may do: with the default settings a sorted list drops case-insensitive duplicates and
 * refuses positioned inserts, while an unsorted one keeps every line. The text and comma formats
 * are checked by parsing, writing out and comparing, and change events through a counting handler.
 */
#include "forms/string_list.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    int changes = 0;
    void Changed(TObject*) { ++changes; }
};

TEST(StringList, SortedAddFindAndDuplicates) {
    TStringList list;
    list.SetSorted(true);
    // The list grows to Apple, fig, pear; the final "apple" matches "Apple" and is dropped, so the
    // spelling added first stays.
    for (auto s : {u"pear", u"Apple", u"fig", u"apple"}) list.Add(s);
    ASSERT_EQ(list.Count(), 3); // case-insensitive duplicate ignored
    EXPECT_EQ(list.Strings(0), u"Apple");
    EXPECT_EQ(list.Strings(2), u"pear");
    EXPECT_EQ(list.IndexOf(u"PEAR"), 2);
    EXPECT_FALSE(list.Insert(0, u"zzz"));

    // Apple, fig, pear is also in order when case counts, so the stored items suit the new
    // comparison before anything is added.
    list.CaseSensitive = true;
    list.Duplicates = dupAccept;
    list.Add(u"fig");
    list.Add(u"Pear");
    // The order is now Apple, Pear, fig, fig, pear.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Strings(1), u"Pear"); // upper case sorts first now
    EXPECT_EQ(list.Strings(2), u"fig");
    EXPECT_EQ(list.Strings(3), u"fig");
}

TEST(StringList, UnsortedListKeepsEveryLine) {
    // File names that differ only in case, and repeated lines, are all kept.
    TStringList files;
    for (auto s : {u"/tmp/Take.wav", u"/tmp/take.wav", u"/tmp/Take.wav"}) EXPECT_GE(files.Add(s), 0);
    EXPECT_EQ(files.Count(), 3);
    EXPECT_TRUE(files.Insert(0, u"/tmp/take.wav"));
    EXPECT_EQ(files.Count(), 4);

    TStringList lines;
    // Each line break ends a line instead of separating two, so this is x, x and two empty lines,
    // with no fifth after the last break.
    lines.SetText(u"x\nx\n\n\n");
    EXPECT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.Text(), u"x\nx\n\n\n");
    // Commas separate items, so the trailing one does add an empty item: a, a, empty, empty.
    lines.SetCommaText(u"a,a,,");
    EXPECT_EQ(lines.Count(), 4);
}

TEST(StringList, NameValuePairs) {
    TStringList list;
    list.Add(u"width=10");
    list.Add(u"height=20");
    EXPECT_EQ(list.Values(u"HEIGHT"), u"20");
    list.SetValue(u"width", u"12");
    list.SetValue(u"depth", u"3");
    // An empty value removes the whole pair, which moves depth up to index 1.
    list.SetValue(u"height", u"");
    EXPECT_EQ(list.Text(), u"width=12\ndepth=3\n");
    EXPECT_EQ(list.Names(1), u"depth");
    EXPECT_EQ(list.ValueFromIndex(1), u"3");
}

TEST(StringList, TextAndDelimitedRoundTrips) {
    TStringList list;
    list.SetText(u"one\r\ntwo\rthree\nfour");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(3), u"four");

    struct Case {
        std::u16string text;
        std::vector<std::u16string> items;
    };
    for (const Case& c : {Case{u"a,b,c", {u"a", u"b", u"c"}}, Case{u"\"x, y\",z", {u"x, y", u"z"}},
                          Case{u"\"say \"\"hi\"\"\",", {u"say \"hi\"", u""}}, Case{u"", {}}}) {
        TStringList l;
        l.Duplicates = dupAccept;
        l.SetCommaText(c.text);
        ASSERT_EQ(l.Count(), static_cast<int>(c.items.size())) << std::string(c.text.begin(), c.text.end());
        for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Strings(i), c.items[static_cast<std::size_t>(i)]);
        TStringList back;
        back.Duplicates = dupAccept;
        back.SetCommaText(l.CommaText());
        EXPECT_TRUE(back.Equals(l));
    }
}

TEST(StringList, ChangeEventsBatchedAndObjectsOwned) {
    Counter counter;
    TStringList list;
    list.OnChange = TNotifyEvent(&counter, &Counter::Changed);
    list.BeginUpdate();
    list.Add(u"a");
    list.Add(u"b");
    list.EndUpdate();
    EXPECT_EQ(counter.changes, 1);
    list.SetString(0, u"a"); // unchanged: no event
    EXPECT_EQ(counter.changes, 1);

    // Owned objects are freed on delete, clear and destruction (LSan checks the rest).
    TStringList owning;
    owning.OwnsObjects = true;
    owning.SetSorted(true); // only a sorted list refuses duplicates
    owning.Add(u"x", new TObject);
    owning.Add(u"y", new TObject);
    owning.Add(u"x", new TObject); // refused duplicate: its object is freed, not leaked
    // Deletes x together with its object; y stays behind for the list's destructor to free.
    owning.Delete(0);
    EXPECT_EQ(owning.Count(), 1);
}

} // namespace
