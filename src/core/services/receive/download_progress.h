#pragma once

#include <functional>

namespace dravnel {

class FileDownload;
class FileProgressModel;
class PercentageController;

// Shows how `download` goes for as long as it runs: the speed figures shared by the files of
// `shared` and, in row `index` of the rows `rows` answers (null once they were made afresh for
// another transfer), the percentage of the whole file and "Reconnecting…" while a broken
// connection waits for its next try. Each try's speed is measured from where that try started.
void showDownloadProgress(FileDownload& download, PercentageController& shared, int index,
                          std::function<FileProgressModel*()> rows);

} // namespace dravnel
