#pragma once
// The zip of a fiscal flow's files.
#include <string>
#include <vector>

// Writes the files, without their folders, into a new zip; false when the zip or any file could not be written.
bool ScriviZipFile(const std::string& zip, const std::vector<std::string>& files);
