#pragma once

#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {

// Turns a whole list into one separated text and back, whatever its item type.
class clsC_GetSet_Interface {
public:
    virtual ~clsC_GetSet_Interface() = default;
    // Returns the new count, -1 when an append fails.
    virtual int SetText(const clsString& text, char separator, bool trim = false, char unquote = 0) = 0;
    // to below 0 or past the end means the last item.
    virtual clsString GetText(const clsString& separator, char quote = 0, int from = 0, int to = -1) const = 0;
};

// The owning vector of strings: lists of lines, split settings and commands.
class clsCStrings : public clsC<clsString>, public clsC_GetSet_Interface {
public:
    clsCStrings() = default;
    clsCStrings(const clsCStrings& other) = default;
    clsCStrings& operator=(const clsCStrings& other) = default;
    ~clsCStrings() override;

    // Split at the separator as a token reader does: an empty text gives one empty item, a separator at the end
    // gives no empty last item, and with quoteAware a separator between single quotes does not split.
    static clsCStrings InitSplit(const clsString& text, char separator, bool trim = false, char unquote = 0,
                                 bool quoteAware = false);
    // One item per line, carriage returns at the line ends removed.
    static clsCStrings InitLines(const clsString& text);

    // Splits at every separator, quotes not considered: an empty text gives no item.
    int SetText(const clsString& text, char separator, bool trim = false, char unquote = 0) override;
    // The quote argument quotes nothing for strings.
    clsString GetText(const clsString& separator, char quote = 0, int from = 0, int to = -1) const override;

    bool LoadFromFile(const clsString& fileName);
    // Lines end with LF or CR LF alike; a line longer than 65535 bytes arrives as several items.
    bool AppendFromFile(const clsString& fileName);
    [[nodiscard]] bool SaveToFile(const clsString& fileName, const clsString& lineEnd, bool overwrite) const;
    // Removes every item that is empty or made only of c.
    void RemoveEmpty(char c);
};

// The owning vector of integers: lists of ids.
class clsCInts : public clsC<int>, public clsC_GetSet_Interface {
public:
    clsCInts() = default;
    clsCInts(const clsCInts& other) = default;
    clsCInts& operator=(const clsCInts& other) = default;
    ~clsCInts() override;

    // Each piece is read as a decimal number: 0 for an empty or non-numeric piece.
    int SetText(const clsString& text, char separator, bool trim = false, char unquote = 0) override;
    // With a quote char each number is enclosed in it.
    clsString GetText(const clsString& separator, char quote = 0, int from = 0, int to = -1) const override;
};

// The empty lists passed where a list argument is to be empty.
const clsCStrings& EmptyStrings();
const clsCInts& EmptyInts();

} // namespace vornbase
