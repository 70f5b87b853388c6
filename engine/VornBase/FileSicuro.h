#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vornbase {

// Writes the bytes to the file through a temporary name in the same folder, flushed to disk and renamed into place:
// the file is then either the old one whole or the new one whole. False when a step fails; the old file stays as it
// was and no temporary file is left. A file replaced keeps its permissions.
[[nodiscard]] bool ScriviFileSicuro(const std::string& path, std::string_view bytes);

// The same write for data too large to hold in memory or written at positions: scrivi writes the file's content on
// the descriptor of the temporary file, open for reading and writing. False from scrivi (or an exception) leaves the
// old file as it was.
[[nodiscard]] bool ScriviFileSicuro(const std::string& path, const std::function<bool(int fd)>& scrivi);
// The same, a new file taking that mode (0600: its owner's alone, as it was while written).
[[nodiscard]] bool ScriviFileSicuro(const std::string& path, const std::function<bool(int fd)>& scrivi, int modoNuovo);

// Safe writes of many files that reach the disk together. Each file is written whole to a temporary beside it;
// as more wait, the data of the oldest is flushed and each of them renamed into place; at the end every file left
// is, and each folder written into is flushed once. No file ever shows under its name half written;
// the temporaries not renamed are removed.
class ScrittureSicure {
public:
    ScrittureSicure() = default;
    ScrittureSicure(const ScrittureSicure&) = delete;
    ScrittureSicure& operator=(const ScrittureSicure&) = delete;
    ~ScrittureSicure();

    // Writes the file through scrivi, as the single safe write does; false (and nothing left of it) when it cannot
    // be written whole. The label names it in the list that Concludi gives; a new file takes modoNuovo when given.
    [[nodiscard]] bool Scrivi(const std::string& path, const std::string& label,
                              const std::function<bool(int fd)>& scrivi, int modoNuovo = -1);
    // Puts every file written into place and on disk: the labels of those that could not take their name.
    [[nodiscard]] std::vector<std::string> Concludi();

private:
    struct Pending {
        std::string temporary;
        std::string path;
        std::string label;
        int fd = -1;
        std::size_t size = 0;
    };
    // Flushes and renames the oldest files until no more than the given files and bytes wait.
    void Flush(std::size_t keptFiles, std::size_t keptBytes);

    std::vector<Pending> pending_;
    std::size_t pendingBytes_ = 0;
    std::vector<std::string> folders_;
    std::vector<std::string> failed_;
};

// Writes all the bytes at the descriptor's position; false when the file does not take them all.
[[nodiscard]] bool ScriviTutto(int fd, std::string_view bytes);

// Copies source to target through the safe write. A new target takes the source's permissions.
[[nodiscard]] bool CopiaFileSicuro(const std::string& source, const std::string& target);

}  // namespace vornbase
