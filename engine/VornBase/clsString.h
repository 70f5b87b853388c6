#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace db {
class TDataSet;
}  // namespace db

namespace vornbase {

template <class T>
class clsPCollection;
class clsCompress;
class clsCurrency;
class clsDateTime;
class clsFile;
class clsStrings;
struct ScrambleKey;
class clsCStrings;

// Growable 8-bit text (Windows-1252 bytes) with an explicit length. The buffer always holds a zero byte at
// position Length(), so it can be handed out as a zero-terminated text; the text itself may contain zero bytes.
class clsString {
public:
    // Construction, copying and the virtual slots (derived records keep this order)
    clsString() noexcept = default;
    clsString(const char* text);
    clsString(const clsString& other);
    clsString(clsString&& other) noexcept;
    clsString& operator=(const clsString& other);
    clsString& operator=(clsString&& other) noexcept;
    clsString& operator=(const char* text);

    virtual void Clear(bool free = false, bool wipe = false);
    virtual ~clsString();
    virtual int LoadFromFile(const clsString& name);
    [[nodiscard]] virtual bool SaveToFile(const clsString& name, bool overwrite = true) const;

    // The shared empty string (no buffer)
    static const clsString& EmptyString() noexcept;

    // Accessors
    const char* Buffer() const noexcept { return buffer_.get(); }
    char* Buffer() noexcept { return buffer_.get(); }
    const char* Text() const noexcept { return buffer_ ? buffer_.get() : ""; }
    int Length() const noexcept { return length_; }
    int Capacity() const noexcept { return capacity_; }
    bool IsEmpty() const noexcept { return length_ == 0; }
    std::uint8_t Flag() const noexcept { return flag_; }
    void SetFlag(std::uint8_t flag) noexcept { flag_ = flag; }
    // The text up to its first zero byte.
    std::string ToStdString() const;
    // A copy of the bytes of a standard string, zero bytes included; empty when it exceeds the size limit.
    static clsString FromStdString(const std::string& text);

    // Capacity
    bool Reserve(int size, bool keep = true, bool zeroNew = false, bool exact = false);

    // Assignment (flags: 1 line ends to blanks, 2 trim blanks, 4 drop blanks not between letters or digits)
    clsString& Assign(int length, const char* text, int flags = 0);
    clsString& AssignText(const char* text);
    clsString& AssignChar(const char& c);
    // Inline when the text fits the buffer: a string reused in a loop.
    clsString& AssignString(const clsString& other)
    {
        const int n = other.length_;
        if (n > 0 && n < capacity_ - 2 && &other != this) {
            std::memcpy(buffer_.get(), other.buffer_.get(), static_cast<std::size_t>(n));
            SetTerminatedLength(n);
            return *this;
        }
        return AssignOther(other);
    }
    clsString& AssignBytes(const void* bytes, int n);
    clsString& AssignNormalized(const clsString& other, int flags);
    void CopyTo(clsString& target) const;

    // Appending and concatenation
    clsString& AppendText(const char* bytes, int n = -1);
    // Inline when the text fits the buffer: appends of short pieces are the readers' and writers' inner loop.
    clsString& Append(const clsString& other)
    {
        const int n = other.length_;
        const int length = length_;
        if (n > 0 && length > 0 && n < capacity_ - length && &other != this) {
            char* data = buffer_.get();
            std::memcpy(data + length, other.buffer_.get(), static_cast<std::size_t>(n));
            data[length + n] = 0;
            data[length + n + 1] = 0;
            length_ = length + n;
            return *this;
        }
        return AppendText(other.buffer_.get(), other.buffer_ ? n : 0);
    }
    clsString& operator+=(const clsString& other) { return Append(other); }
    // Inline: the byte-by-byte builders of the readers call this in their inner loops.
    clsString& AppendChar(unsigned char c)
    {
        // Without a buffer the capacity is 0, so this test also covers the first byte.
        if (capacity_ < length_ + 4 && !GrowForChar()) {
            return *this;
        }
        // The byte and its two zero bytes go out as one store (the fourth byte is spare room beyond them);
        // locals keep the byte stores from forcing reloads of the members.
        const std::uint32_t word = std::endian::native == std::endian::little ? c : std::uint32_t{c} << 24;
        const int length = length_;
        std::memcpy(buffer_.get() + length, &word, sizeof word);
        length_ = length + 1;
        return *this;
    }
    clsString ConcatText(const char* text) const;
    clsString Concat(const clsString& other) const;
    clsString ConcatInt(int value) const;
    clsString operator+(const char* text) const { return ConcatText(text); }
    clsString operator+(const clsString& other) const { return Concat(other); }
    clsString operator+(int value) const { return ConcatInt(value); }
    clsString& AppendSeparated(const clsString& text, const char* separator, bool force = false);
    clsString& AppendSeparatedString(const clsString& text, const clsString& separator, bool force = false);
    clsString JoinWithLeadChar(const clsString& other) const;
    clsString SuffixIfNotEmpty(const char* suffix) const;
    clsString SuffixStringIfNotEmpty(const clsString& suffix) const;

    // Byte access
    char FirstChar() const noexcept;
    int LastChar() const noexcept;
    void CopyToBuffer(char* destination, int size, bool terminate) const;

    // UTF-8 (the string holds Windows-1252; these convert to and from UTF-8 held in a clsString)
    clsString FromUtf8() const;
    clsString ToUtf8(int codePage = 1252) const;
    int Utf8DecodeAt(int position) const;
    int Utf8Next(int& position) const;
    int Utf8Advance(int position, int n) const;
    void RemoveUtf8Bom();

    // Three-way comparison (false folds ASCII letters to capitals); Compare is inline for the key lookups
    int Compare(const clsString& other, bool caseSensitive = true) const
    {
        const int m = other.length_;
        if (caseSensitive && length_ > 0 && m > 0) {
            const std::size_t n = static_cast<std::size_t>(m < length_ ? m : length_);
            const int result = std::strncmp(buffer_.get(), other.buffer_.get(), n);
            return result != 0 ? result : length_ - m;
        }
        return CompareAt(0, other, caseSensitive);
    }
    int CompareAt(int position, const clsString& other, bool caseSensitive = true) const;
    int CompareText(const char* text, bool caseSensitive = true) const;
    int CompareTextAt(int position, const char* text, bool caseSensitive = true) const;

    // Matching (flags: 1 three-way, 2 equal, 16 contains, 32 starts, 64 ends, 128 % pattern,
    // 256 ignore trailing blanks, 512 exact, 1024 contained in the text)
    int MatchText(const char* text, short flags, int textLength = -1, bool caseSensitive = true) const;
    int Match(const clsString& other, int flags, bool caseSensitive = true) const;
    bool Contains(const clsString& other, bool caseSensitive = true) const;
    bool StartsWith(const clsString& other, bool caseSensitive = true) const;
    bool EndsWith(const clsString& other, bool caseSensitive = true) const;
    bool IsEmptyOrAll(char c) const;
    bool ContainsOnly(const clsString& set) const;

    // Searching (positions are 0-based, -1 when not found)
    int FindChar(char c, int start = 0, bool caseSensitive = true) const;
    int Find(const clsString& what, int start = 0, char quote1 = 0, char quote2 = 0, bool tagMode = false,
             bool caseSensitive = true) const;
    int CountChar(char c, int mode = 0, char quote = 0) const;
    static int BoundedLength(const char* text, int n);

    // Tokens (position is read and updated; -1 means no token is left)
    clsString NextToken(char separator, int& position, bool quoteAware = false, bool skipEmpty = false,
                        char quote = '"') const;
    clsString FirstToken(char separator) const;
    clsString TokenAfter(char marker, char separator, int& position) const;
    clsString Between(char c, int& position) const;
    clsString AfterFirst(char c, bool emptyWhenAbsent = false) const;
    clsString AfterLast(char c, bool emptyWhenLast = false) const;
    int KeepAfterLast(char c, bool emptyWhenLast = false);
    clsString BeforeLast(char c, bool emptyWhenAbsent = false) const;
    int KeepBeforeLast(char c, bool emptyWhenAbsent = false);
    int Tokenize(const char* separators, clsPCollection<clsString>& tokens, bool keepQuotes = false,
                 char quote1 = '\'', char quote2 = '"', char escape = 0, const clsString& openMarker = EmptyString(),
                 const clsString& closeMarker = EmptyString()) const;

    // Same length and same bytes.
    friend bool operator==(const clsString& a, const clsString& b) noexcept;

    // Editing, numbers and check characters
    clsString& Insert(int position, const clsString& other);
    clsString& InsertChar(int position, char c);
    clsString& MoveChar(int from, int to);
    clsString& Delete(int position, int count);
    clsString& Truncate(int length);
    clsString& DropRight(int n);
    clsString& DropLeft(int n);
    clsString Left(int n) const;
    clsString Right(int n) const;
    clsString Mid(int start, int count = -1) const;
    clsString FromPosition(int start) const;
    clsString TailText(int start) const;
    static clsString Repeat(char c, int n);
    clsString InsertEvery(int n, const clsString& insert) const;
    void PutZeroAt(int position);
    clsString& Trim(char c = ' ', bool both = true, bool rightOnly = false);
    clsString& TrimLeft(char c = ' ');
    clsString& TrimRight(char c = ' ');
    clsString& TrimBlanks(bool leading = true);
    clsString& PadRight(char c, int width);
    clsString& PadLeft(char c, int width);
    clsString& Pad(char c, int width);
    clsString Upper() const;
    clsString Lower() const;
    clsString CapitalizeWords() const;
    clsString CapitalizeFirst() const;
    clsString& Replace(const clsString& find, const clsString& replacement, bool firstOnly = false,
                       bool caseSensitive = true, bool wordStart = false);
    clsString Replaced(const clsString& find, const clsString& replacement, bool firstOnly = false,
                       bool caseSensitive = true, bool wordStart = false) const;
    clsString ReplaceChar(char from, char to, bool eitherCase = false) const;
    clsString ReplaceLineEnds(char c = ' ') const;
    // Filters: a replacement byte of 0 drops the byte, any other value replaces it.
    clsString& RemoveChar(char c);
    clsString WithoutChar(char c) const;
    clsString& KeepPrintableAscii(char replacement = 0);
    clsString& KeepChars(const clsString& set, char replacement = 0);
    clsString& RemoveChars(const clsString& set, char replacement = 0);
    clsString& KeepAlnum(char replacement = 0, char extra = 0);
    clsString& CollapseRepeats(char c = '\xFF');
    clsString& CollapseBlanks(bool afterPunctuation = false);
    clsString CollapsedBlanks(bool afterPunctuation = false) const;
    clsString Quote(char q = '\'') const;
    clsString& Unquote(bool strip = true, char q = 0);

    // Numbers are read and written without regard to the user's locale. Reading never fails: unreadable text
    // reads as 0 or the default. A base below 1 for reading, or below 2 for writing, throws "Base>0"/"Base>1".
    static std::uint64_t ParseUInt64(const char* text, const char** end = nullptr, char skip = '\xFF');
    static double ParseDouble(const char* text, bool pointIsThousands = false);
    double ToDouble(double defaultValue = 0, bool pointIsThousands = false) const;
    std::uint64_t ToUInt64(std::uint64_t defaultValue = 0) const;
    std::int64_t ToInt64(std::int64_t defaultValue = 0) const;
    static int ParseIntBase(const char* text, int n, int base = 10, bool letters = false);
    static unsigned ParseUIntBase(const char* text, int n, int base = 10, bool letters = false);
    static std::int64_t ParseInt64Base(const char* text, int n, int base = 10, bool letters = false);
    static std::uint64_t ParseUInt64Base(const char* text, int n, int base = 10, bool letters = false);
    int ToIntBase(int base = 10, bool letters = false) const;
    unsigned ToUIntBase(int base = 10, bool letters = false) const;
    std::int64_t ToInt64Base(int base = 10, bool letters = false) const;
    std::uint64_t ToUInt64Base(int base = 10, bool letters = false) const;
    // Returns the absolute-marker flags: 2 before the column, 1 before the row.
    int ParseCellReference(int& row, int& column) const;
    bool ToBool(bool defaultValue = false) const;
    clsString& AssignInt(int value);
    // precision -1: ten decimals with the trailing zeros removed; comma: decimal comma, thousands point.
    clsString& AssignDouble(double value, int precision = -1, bool comma = false, bool grouping = false);
    clsString& AssignDoubleDefault(const double& value);
    static clsString FormatDouble(double value, int precision = 2, bool grouping = true);
    clsString& AssignHex(unsigned value, bool trimZeros = false, int width = 8);
    clsString& AssignNumber(int value, int base = 10, int width = 0, bool letters = false);
    clsString& AssignTruncated(double value, int base = 10, int width = 0, bool letters = false);
    clsString& AssignInt64(std::int64_t value, int base = 10, int width = 0, bool letters = false);
    clsString& AssignDigits(std::uint64_t magnitude, bool negative, int base = 10, int width = 0,
                            bool letters = false);
    clsString& AssignColumnLetters(int column);
    clsString& AssignCellReference(int row, int column, int flags = 0);
    void GetShort(short& value) const;
    void GetInt(int& value) const;
    void GetFirstChar(char& value) const;
    void GetBool(bool& value) const;
    void GetInt64(std::int64_t& value) const;
    void GetFloat(float& value) const;
    void GetDouble(double& value) const;

    // Italian VAT number and personal tax code; check receives the expected check digit (0..9) or letter.
    [[nodiscard]] bool CheckVatNumber(char* check = nullptr) const;
    [[nodiscard]] bool CheckTaxCode(char* check = nullptr) const;

    // Digests, byte encodings, varints, text escapes and file paths
    clsString MD5(bool lowerCase = false) const;
    void ReverseBlocks(int n);
    void EncodeBase64(int lineLength = 0, const clsString& lineBreak = EmptyString());
    void DecodeBase64();
    clsString ToHexText(const clsString& separator = EmptyString(), bool lowerCase = false,
                        bool quoted = false) const;
    std::uint64_t ParseHex() const;
    char CheckChar() const;
    clsString& AssignBase36Code(std::int64_t value, int width);
    clsString& AssignBase31Code(std::uint64_t value, int width);
    std::uint64_t ParseBase31Code() const;
    clsString& AssignLetters(std::uint64_t value);
    std::uint64_t ParseLetters() const;
    std::uint16_t Checksum16() const;
    clsString& AppendVarint(std::uint32_t value);
    clsString& AppendVarint64(std::uint64_t value);
    // Cursor reads: position is read and moved past what was read. A varint cut off by the end gives the groups
    // read so far; one beyond 64 bits gives 0 and leaves the position, as does a position outside the text.
    std::uint64_t ReadVarint(int& position) const;
    // Eight bytes, least significant first; with fewer left, 0 and the position moves to the end.
    std::uint64_t ReadInt64(int& position) const;
    // n bytes from the position, clipped to the text; the position moves by n. A negative count or position
    // reads nothing and leaves the position.
    clsString ReadBytes(int& position, int n) const;
    // At or past the end (or before the start): 0 and the position becomes -1.
    char ReadChar(int& position) const;
    // Not for identifiers that must be unguessable: the generator behind it is predictable.
    static clsString NewGuidText(bool braces = false);
    // Bytes above 127 are escaped (numericHigh, EscapeJson) as their Unicode code points.
    clsString EncodeEntities(bool quoted = false, bool numericHigh = false, bool basicOnly = false) const;
    clsString DecodeEntities(bool insideQuotesToo = false) const;
    clsString EscapeJson(bool quoted = false) const;
    clsString UnescapeJson(bool stripQuotes = false) const;
    clsString UrlEncode() const;
    clsString UrlDecode() const;
    // Paths are joined with a forward slash; both slash and backslash are read as separators.
    clsString& PrependFolder(const clsString& folder);
    clsString& AppendPath(const clsString& part);
    static clsString JoinedPath(const clsString& folder, const clsString& name);
    // The name as the file system takes it: UTF-8, backslashes read as separators.
    std::string SystemPath() const;
    clsString& ChangeExtension(const clsString& extension);
    clsString RemoveExtension() const;
    clsString ExtractFolder(char slash = '/') const;
    clsString ExtractFileName(bool keepExtension = true, bool withFolder = false) const;
    void RejectDoubledSeparators();
    bool IsValidFileName() const;
    void ReplaceInvalidFileChars(char replacement);
    clsString TextKey16() const;
    clsString EscapeSeparator(char separator) const;
    int WordSignature() const;

    // Syllables, module text, bridges to files, compression, dates and amounts
    int Syllables(clsPCollection<int>& positions) const;
    clsString& ModuleTextToXml(int flag);
    explicit clsString(const clsDateTime& date);
    explicit clsString(const clsCurrency& amount);
    void GetCurrency(clsCurrency& target) const;
    void GetDateTime(clsDateTime& target) const;
    // n > 0 reads up to n bytes; true while the file can still be read (all n bytes came).
    bool ReadFromFile(clsFile& file, int n);
    // A varint length, then that many bytes.
    bool ReadCounted(clsFile& file);
    // Returns the bytes of the length varint (when written) plus the text's length; 0 when a write fails.
    [[nodiscard]] int WriteToFile(clsFile& file, bool withLength) const;
    // The bytes after the length are random too; the two terminating zero bytes stay.
    void FillRandom(int n, int low, int high, bool setLength);
    // Overwrites the whole buffer with random bytes, then frees it: for texts that held secrets.
    void Wipe();
    // On failure, or when onlyIfSmaller and the result is not shorter, the text stays as it was.
    clsString& Compress(clsCompress& compressor, bool onlyIfSmaller, int mode);
    clsString& CompressLZ(bool onlyIfSmaller, int level, int mode);
    bool Uncompress(clsCompress& compressor);
    bool UncompressLZ();
    clsString ReplaceMap(const clsStrings& map) const;
    int SplitSections(const clsPCollection<clsString>& markers, clsStrings& sections) const;
    // yyyymmddhhnnss, "_", eight hexadecimal digits and, when given, "." and the extension.
    static clsString MakeUniqueCode(const clsString& extension);

    // SQL literals, ranges and envelope chunks
    enum class SqlLiteralForm { SqlServer, Quoted };
    clsString ToSqlLiteral(int maxRun = 0, SqlLiteralForm form = SqlLiteralForm::SqlServer) const;
    static clsString TokenAt(const clsString& source, char separator, int& position, int n);
    static clsString ExtractBetween(const clsString& source, const clsString& startMark, const clsString& endMark,
                                    int from, int quoteMode, int* outPosition = nullptr);
    void ReplaceRange(int position, int count, const clsString& replacement);
    static clsString CopyFromPointer(const clsString* source);
    bool WriteAt(int position, int count, const void* bytes);
    static clsString TextConcat(const char* text, const clsString& string);
    static clsString PrefixIfNotEmpty(const char* prefix, const clsString& string);
    void StripOctetHeaders();

    // Keyed scrambler
    void Scramble(const ScrambleKey& key);
    void Unscramble(const ScrambleKey& key);
    std::int32_t DeriveScrambleKey(const clsString& keyText) const;
    void ScrambleToHex(const clsString& keyText);
    void UnscrambleFromHex(const clsString& keyText);
    void Encipher();
    void Decipher();
    static clsString DecipherText(const char* text);
    void ScrambleBlocks(const ScrambleKey& key, std::uint64_t& check);
    // A keyed stream cipher: the same call enciphers and deciphers in place. The check value depends on the key
    // and the data and is the same on both sides.
    static void CipherWithCheck(void* buffer, int length, std::uint32_t key1, std::uint32_t key2,
                                std::uint64_t& check);

    // Paths: the text names a file or folder
    bool FileExists() const;
    std::int64_t FileSize() const;
    bool RemoveFile() const;
    bool RenameFile(const clsString& newName) const;
    bool ForceDirectories() const;
    bool CopyFileTo(const clsString& target) const;
    // The first folder of the list holding the name, else the name itself when tryName is set and it exists.
    static clsString FindFile(const clsString& name, const clsCStrings& folders, bool tryName);

    // Data-set fields (defined with the field readers in the data library)
    static clsString InitFromField(db::TDataSet* dataSet, const std::string& name);

private:
    clsString& AssignOther(const clsString& other);
    static int NormalizeInto(char* out, const char* text, int n, int flags);
    bool GrowForChar();
    bool Owns(const void* bytes) const noexcept;
    void Release() noexcept;
    void ResetLength() noexcept;
    unsigned char ByteAt(int index) const noexcept { return static_cast<unsigned char>(buffer_[index]); }
    void SetTerminatedLength(int length) noexcept
    {
        char* data = buffer_.get();
        data[length] = 0;
        data[length + 1] = 0;
        length_ = length;
    }

    std::unique_ptr<char[]> buffer_;
    int length_ = 0;
    int capacity_ = 0;
    std::uint8_t flag_ = 0;
};

// Key order of the keyed collections: ASCII letters folded to capitals, then the shorter text first;
// keys that differ only in letter case are one key.
int CompareStrings(const clsString& a, const clsString& b);

} // namespace vornbase
