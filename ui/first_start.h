#pragma once

// The notice of the first start: that the holdings the window shows are
// invented examples, where their folder is, and how to use one's own
// database. Shown once; later starts show no box.

#include <filesystem>

class MainWindow;
class MessagePresenter;

// Shows the notice over `window` when it searches the demonstration
// database `demonstration` and the notice has not been shown before, and
// remembers that it has.
void showFirstStartNotice(MainWindow& window, const std::filesystem::path& demonstration, MessagePresenter& messages);
