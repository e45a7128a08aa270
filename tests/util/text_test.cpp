// Text operations: trimming with the signed-byte blank rule, quotes, the trailing separator, and
// taking items off a list of names.
#include <gtest/gtest.h>

#include <string>

#include "jov_strings.h"
#include "text_buffer.h"

namespace {

using quor::test::OutputBuffer;
using quor::test::TextBuffer;

// An input text and the text expected after an in-place edit.
struct Edit {
  const char* in;
  const char* out;
};

// Each input gets a buffer of exactly its own size, so these edits may only shorten the text.
void ExpectEdits(void (*edit)(char*), std::initializer_list<Edit> cases) {
  for (const Edit& c : cases) {
    TextBuffer text(c.in);
    edit(text.get());
    EXPECT_EQ(text.str(), c.out) << '"' << c.in << '"';
  }
}

// Trim and TrimAscii give the same results on this list; TrimL removes leading blanks only.
TEST(Trim, BlanksAreCodes1To32And128To255) {
  const std::initializer_list<Edit> both = {
      {" \t a b \r\n", "a b"}, {"\x01x\x1F", "x"}, {"\x80\xFFname\xA0", "name"},
      {"   ", ""},             {"", ""},           {"!x!", "!x!"},
  };
  ExpectEdits(Trim, both);
  ExpectEdits(TrimAscii, both);
  ExpectEdits(TrimL, {{"  a b  ", "a b  "}, {"\xE9x", "x"}, {" ", ""}});
}

// One pair of quotes goes only when the trimmed text starts and ends with a quote. A lone '"'
// stays, and "\"\"x\"\"" loses only its outer pair.
TEST(RemoveQuotes, TrimsThenDropsOnePairAroundTheWhole) {
  ExpectEdits(RemoveQuotes, {{" \"a b\" ", "a b"},
                             {"\"\"", ""},
                             {"\"", "\""},
                             {"\"a", "\"a"},
                             {"a\"", "a\""},
                             {"\"\"x\"\"", "\"x\""}});
}

// The text is trimmed first. A final '/', '\\' or ':' already ends it and nothing is added; a
// blank text becomes empty.
TEST(AddBackslash, AppendsTheSeparatorUnlessThereIsOne) {
  ExpectEdits(AddBackslash, {{" dir ", "dir/"}, {"dir/", "dir/"}, {"dir\\", "dir\\"},
                             {"c:", "c:"}, {"  ", ""}, {"/", "/"}});
  // Never beyond a path buffer: a 255-character text stays as it is.
  const std::string longest(JOV_TEXT_SIZE - 1, 'd');
  // Here a JOV_TEXT_SIZE buffer already holds 255 characters, so one more character and the
  // terminator would not fit.
  TextBuffer path(longest, JOV_TEXT_SIZE);
  AddBackslash(path.get());
  EXPECT_EQ(path.str(), longest);
  TextBuffer shorter(longest.substr(1), JOV_TEXT_SIZE);
  AddBackslash(shorter.get());
  EXPECT_EQ(shorter.str(), longest.substr(1) + "/");
}

TEST(FindChar, FindsTheFirstOccurrenceOrTheTerminator) {
  const char text[] = "a.b.c";
  EXPECT_EQ(findchar(text, '.'), text + 1);
  EXPECT_EQ(findchar(text, 'x'), nullptr);
  // Searching for '\0' returns the terminator rather than null.
  EXPECT_EQ(findchar(text, '\0'), text + 5);
}

struct ListCase {
  const char* list;
  const char* item;
  const char* left;
};

// take writes the first item into a JOV_TEXT_SIZE buffer and rewrites the list in place to what
// follows the item.
void ExpectItems(void (*take)(char*, char*), std::initializer_list<ListCase> cases) {
  for (const ListCase& c : cases) {
    TextBuffer list(c.list);
    TextBuffer item = OutputBuffer();
    take(item.get(), list.get());
    EXPECT_EQ(item.str(), c.item) << c.list;
    EXPECT_EQ(list.str(), c.left) << c.list;
  }
}

// Quotes mean nothing to this form: "\"a b\"" splits at the blank into "\"a" and "b\"".
TEST(GetAndRemoveFirst, BlankOrCommaSeparatedItems) {
  const std::initializer_list<ListCase> shared = {
      {"  a.qor  b.qor", "a.qor", "b.qor"},
      {"a.qor , b.qor", "a.qor", "b.qor"},    // blanks, then one comma
      {"a.qor, b.qor", "a.qor", "b.qor"},     // a comma ending the item is the separator
      {"a,b.qor c", "a,b.qor", "c"},          // a comma inside a name stays
      {"a , , b", "a", ", b"},                // only one comma goes
      {"x", "x", ""},
      {" \t ", "", ""},
      {"\"a b\"", "\"a", "b\""},
  };
  ExpectItems(GetAndRemoveFirst, shared);
  // Only leading blanks go from the rest, while GetAndRemoveFirstQuoted also trims its end.
  ExpectItems(GetAndRemoveFirst, {{"a.qor b.qor  ", "a.qor", "b.qor  "}});  // leading only
}

TEST(GetAndRemoveFirstQuoted, QuotedNamesKeepBlanksAndCommas) {
  ExpectItems(GetAndRemoveFirstQuoted, {
      {" \"my movie, v2.qor\" b.qor", "my movie, v2.qor", "b.qor"},
      {"\"/home/me/a b.qor\"", "/home/me/a b.qor", ""},
      {"\"open a", "\"open a", ""},            // no closing quote: the whole rest
      {"\" padded \" x", "padded", "x"},       // the item is trimmed
      {"a.qor, \"b c.qor\"  ", "a.qor", "\"b c.qor\""},
      {"a.qor b.qor  ", "a.qor", "b.qor"},     // the rest is trimmed at both ends
      {"", "", ""},
  });
}

// A 600-character item is cut to JOV_TEXT_SIZE - 1 characters, yet the whole item leaves the list.
TEST(GetAndRemoveFirst, LongItemsAreCutToTheItemBuffer) {
  const std::string name(600, 'n');
  for (auto take : {GetAndRemoveFirst, GetAndRemoveFirstQuoted}) {
    TextBuffer list(name + " next");
    TextBuffer item = OutputBuffer();
    take(item.get(), list.get());
    EXPECT_EQ(item.str(), name.substr(0, JOV_TEXT_SIZE - 1));
    EXPECT_EQ(list.str(), "next");
  }
  TextBuffer list("\"" + name + "\" next");
  TextBuffer item = OutputBuffer();
  // A quoted long item is cut the same way, and its closing quote goes with it.
  GetAndRemoveFirstQuoted(item.get(), list.get());
  EXPECT_EQ(item.str().size(), JOV_TEXT_SIZE - 1u);
  EXPECT_EQ(list.str(), "next");
}

}  // namespace
