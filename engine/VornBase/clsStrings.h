#pragma once

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {

// String-to-string map: settings, attributes, request parameters, lines of a file, pieces of a split text.
// Entries may have no key (a list of lines is a map of values only). Keys ignore letter case.
//
// Entry types made by splitting: 0 a value without key; 1 key and value both the piece; 2 key before the first
// equals sign, value after it; 3 key before the first equals sign, value the whole piece.
class clsStrings : public clsCollection<clsString, clsString> {
public:
    clsStrings();
    clsStrings(const clsStrings& other);
    clsStrings& operator=(const clsStrings& other);
    ~clsStrings() override;

    // Every piece between separators as a value without key; an empty text gives no entry.
    static clsStrings InitSplit(const clsString& text, char separator);
    static clsStrings InitSplitText(const char* text, char separator, int type);
    static clsStrings InitArray(const char* const* texts, int count);

    void CopyFrom(const clsStrings& other);
    clsStrings& Merge(const clsStrings& other, bool overwrite);
    int AddFrom(const clsStrings& other, bool skipKnownKeys, bool skipKnownValues, bool replace);

    int AddText(const char* text, int length = -1);
    int AddString(const clsString& value);
    // unique keeps an existing key's value; replace gives it the new one; neither appends a duplicate key.
    int AddEntry(const clsString& key, const clsString& value, bool replace = false, bool unique = false);
    int AddEntryText(const char* key, const clsString& value, bool replace = false, bool unique = false);
    bool Put(const clsString& key, const clsString& value);

    clsString GetValue(const clsString& key) const;
    clsString GetValueAt(int index) const;
    bool SetValueAt(int index, const clsString& value);
    // The entry is removed but its slot stays, so positions and the count do not move.
    clsString Extract(const clsString& key);
    // Letter case is ignored; -1 when no value matches.
    int FindMatch(const clsString& text, int flags) const;

    void RemoveEmpty(char c);
    int RemoveMatching(const clsString& text, bool compact);
    // For maps that held secrets: their bytes are overwritten before the memory is released.
    void WipeAndClear();

    int Split(const clsString& text, char separator, int type = 0, bool trim = false, bool protectQuoted = false,
              bool unquote = false, char quote = 0, bool keyPrefix = false);
    int AddSplit(const clsString& text, char separator, int type = 0, bool trim = false, bool protectQuoted = false,
                 bool unquote = false, char quote = 0, bool keyPrefix = false, bool urlDecode = false);
    // Lines end with LF or CR LF alike.
    int SetLines(const clsString& text, int type = 0, bool unquote = false);
    clsString Join(const clsString& separator, bool useSeparator = true, bool withKeys = false,
                   const clsString& keySeparator = clsString(), int from = 0, int to = -1, char quote = 0) const;
    clsString ToJson() const;
    // Returns the part before the question mark; the parameters after it are added as entries of type 2.
    clsString ParseUrl(const clsString& url, bool urlDecode, bool keyPrefix);

    // Always true; a missing file leaves the map empty. A chunk size above 0 cuts the file into values of that
    // many bytes instead of lines.
    bool LoadFromFile(const clsString& fileName, int chunkSize = 0);
    [[nodiscard]] bool SaveToFile(const clsString& fileName, bool withKeys, bool escape, bool overwrite,
                                  char keySeparator) const;
};

// Integers keyed by strings: counters and codes by name.
class clsIntegers : public clsCollection<int, clsString> {
public:
    clsIntegers();
    ~clsIntegers() override;

    // Duplicate keys are appended.
    int AddInt(const clsString& key, int value);
    int GetValue(const clsString& key) const;
    int GetValueAt(int index) const;
};

// The empty map passed where a map argument is to be empty.
const clsStrings& EmptyStringMap();

} // namespace vornbase
