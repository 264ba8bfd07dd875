#include "CheckSupport.h"
#include "MarkerReaderChecks.h"

#include "File.h"
#include "MessageBox.h"
#include "app/ClothInfo.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void EnsureApplication(const char* name)
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char program[64] = {};
    std::snprintf(program, sizeof program, "%s", name);
    static char* argv[] = {program, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);
}

std::vector<uint8_t> WrittenSection(const CPieceBar& bar)
{
    CMemFile file;
    bar.WriteSection(&file);
    return file.Data();
}

} // namespace

std::string CheckFabricLibrary(const uint8_t* data, size_t size)
{
    std::string fault;
    const std::string escaped = check::Escaped("the fabric library reader", [&] {
        CMemFile file(data, size);
        std::vector<std::unique_ptr<CClothInfo>> records;
        try {
            records = CTreeBar::ReadLibraryRecords(file);
        } catch (const CFileException&) {
            return;
        }
        if (file.GetPosition() != CTreeBar::kLibraryHeaderSize + 4 + records.size() * CClothInfo::kBlockSize) {
            fault = "an accepted library did not read its blocks exactly";
            return;
        }
        for (size_t i = 0; i < records.size(); ++i) {
            CMemFile written;
            records[i]->Write(&written, false);
            const uint8_t* block = data + CTreeBar::kLibraryHeaderSize + 4 + i * CClothInfo::kBlockSize;
            if (written.Data() != std::vector<uint8_t>(block, block + CClothInfo::kBlockSize)) {
                fault = "a fabric of the library does not write back to its bytes";
                return;
            }
        }
    });
    return escaped.empty() ? fault : escaped;
}

std::string CheckPieceBarSection(const uint8_t* data, size_t size)
{
    EnsureApplication("piece_bar_section");
    std::string fault;
    const std::string escaped = check::Escaped("the piece bar's section reader", [&] {
        // A section whose counts merge past the bar's bound is told in a message box: answered.
        CMessageBoxCapture boxes;
        CPieceBar bar;
        CMemFile file(data, size);
        try {
            bar.ReadSection(&file);
        } catch (const CFileException&) {
            if (!bar.GetPieces().empty())
                fault = "a refused section left pieces in the bar";
            return;
        }
        // What the bar writes reads back to the same bytes.
        const std::vector<uint8_t> written = WrittenSection(bar);
        CMemFile again(written);
        bar.ReadSection(&again);
        if (WrittenSection(bar) != written)
            fault = "a written section reads back otherwise";
    });
    return escaped.empty() ? fault : escaped;
}
