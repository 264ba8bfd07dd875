// The suite's data folder: files the programs read but do not write, such as the plotter's
// single-line font "LineChar.TTF". The folder named by the environment variable SUITE_DATA_DIR
// (tests name one of their own), else "KEST Software" in the user's data directory
// ($XDG_DATA_HOME, else ~/.local/share).
#pragma once

#include <string>

std::string SuiteDataDirectory();
