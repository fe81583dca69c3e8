/*
 * TStrings and TStringList: lists of texts, each with an optional associated object.
 *
 * TStrings holds the text forms shared by every string list: Text (lines ending in CR LF),
 * Names/Values ("name=value" items), CommaText and DelimitedText. Delimited text is written
 * with every item that contains the quote character, the delimiter or (unless StrictDelimiter)
 * a blank or control character quoted, inner quotes doubled; a list of one empty item is "".
 * Reading splits at the delimiter and, unless StrictDelimiter, at blanks too; a quoted part
 * ends at its closing quote (anything right after it starts a new item); a trailing delimiter
 * adds an empty item. TStringList stores the items, optionally sorted (binary search,
 * Duplicates policy) and case-sensitive or not (locale collation either way).
 */
#ifndef RTL_TSTRINGS_H
#define RTL_TSTRINGS_H

#include <functional>
#include <vector>

#include "rtl/tcomponent.h"
#include "rtl/ustring.h"

namespace rtl
{

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent
{
    RTL_CLASS(TStrings)
  public:
    virtual int Count() const = 0;
    virtual String Get(int index) const = 0;
    virtual void Put(int index, const String &s);
    virtual TObject *GetObject(int index) const;
    virtual void PutObject(int index, TObject *obj);
    virtual void Insert(int index, const String &s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const String &s);
    virtual int AddObject(const String &s, TObject *obj);
    void AddStrings(const TStrings &other);
    virtual int IndexOf(std::u16string_view s) const;
    int IndexOfName(std::u16string_view name) const;
    int IndexOfObject(const TObject *obj) const;
    void InsertObject(int index, const String &s, TObject *obj);
    void Move(int curIndex, int newIndex);
    virtual void Exchange(int index1, int index2);
    void Assign(TPersistent *source) override;

    String operator[](int index) const { return Get(index); }
    String Strings(int index) const { return Get(index); }
    TObject *Objects(int index) const { return GetObject(index); }

    String Names(int index) const;
    String ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const String &value);
    String Values(std::u16string_view name) const;
    // An empty value deletes the item; an unknown name adds "name=value".
    void SetValues(std::u16string_view name, const String &value);

    String Text() const;
    void SetText(std::u16string_view text);
    String CommaText() const;
    void SetCommaText(std::u16string_view text);
    String DelimitedText() const;
    void SetDelimitedText(std::u16string_view text);

    char16_t Delimiter() const { return m_delimiter; }
    void SetDelimiter(char16_t c) { m_delimiter = c; }
    char16_t QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(char16_t c) { m_quoteChar = c; }
    bool StrictDelimiter() const { return m_strictDelimiter; }
    void SetStrictDelimiter(bool b) { m_strictDelimiter = b; }
    char16_t NameValueSeparator() const { return m_nameValueSeparator; }
    void SetNameValueSeparator(char16_t c) { m_nameValueSeparator = c; }
    String LineBreak() const { return m_lineBreak; }
    void SetLineBreak(const String &s) { m_lineBreak = s; }

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    // Texts are read as UTF-8 (or UTF-16 with its byte order mark; CP1250 when the bytes are
    // not valid UTF-8) and written as UTF-8 without a byte order mark.
    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream) const;
    void LoadFromFile(const String &fileName);
    void SaveToFile(const String &fileName) const;

  protected:
    // Name/value look-ups and IndexOf compare through this (case-insensitive by default).
    virtual int CompareStrings(std::u16string_view a, std::u16string_view b) const;
    virtual void SetUpdateState(bool updating) {}
    [[noreturn]] void Error(std::u16string_view msgFormat, int data) const;

  private:
    String delimitedText(char16_t delimiter, char16_t quote, bool strict) const;
    void setDelimitedText(std::u16string_view text, char16_t delimiter, char16_t quote,
                          bool strict);

    char16_t m_delimiter = u',';
    char16_t m_quoteChar = u'"';
    char16_t m_nameValueSeparator = u'=';
    bool m_strictDelimiter = false;
    String m_lineBreak = String(u"\r\n");
    int m_updateCount = 0;
};

class TStringList : public TStrings
{
    RTL_CLASS(TStringList)
  public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : m_ownsObjects(ownsObjects) {}
    ~TStringList() override;

    int Count() const override { return int(m_items.size()); }
    String Get(int index) const override;
    void Put(int index, const String &s) override;
    TObject *GetObject(int index) const override;
    void PutObject(int index, TObject *obj) override;
    int Add(const String &s) override;
    int AddObject(const String &s, TObject *obj) override;
    void Insert(int index, const String &s) override;
    void Delete(int index) override;
    void Clear() override;
    int IndexOf(std::u16string_view s) const override;
    void Exchange(int index1, int index2) override;

    // Binary search in a sorted list; index receives the match or the insertion point.
    bool Find(std::u16string_view s, int &index) const;
    void Sort();
    void CustomSort(const std::function<int(TStringList &, int, int)> &compare);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool b);
    bool OwnsObjects() const { return m_ownsObjects; }
    void SetOwnsObjects(bool b) { m_ownsObjects = b; }

    std::function<void(TObject *)> OnChange;
    std::function<void(TObject *)> OnChanging;

  protected:
    int CompareStrings(std::u16string_view a, std::u16string_view b) const override;
    void SetUpdateState(bool updating) override;

  private:
    struct Item {
        String text;
        TObject *object = nullptr;
    };
    void check(int index) const;
    void changing();
    void changed();
    void insertItem(int index, const String &s, TObject *obj);

    std::vector<Item> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    bool m_ownsObjects = false;
    TDuplicates m_duplicates = dupIgnore;
};

} // namespace rtl

#endif // RTL_TSTRINGS_H
