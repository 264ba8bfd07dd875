#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "lines/BlockLibrary.h"
#include "lines/DrawBlock.h"

#include <memory>
#include <stdexcept>
#include <vector>

std::string CheckBlockFile(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<CDrawBlock>> blocks;
    std::string error;
    bool accepted = false;
    std::string fault =
        check::Escaped("the block file reader", [&] { accepted = ReadBlockFile(data, size, blocks, error); });
    if (!fault.empty())
        return fault;
    if (!accepted)
        return blocks.empty() && !error.empty() ? std::string() : "a refused block file kept blocks or gave no reason";
    for (const auto& block : blocks)
        if (!block)
            return "an accepted block file holds an empty block";

    // What was read writes and reads back the same: the bytes written read back to blocks that
    // write the same bytes again. (Bytes from outside may spell a record in a form the writer does
    // not use, so the first writing is compared with the second, not with the input.)
    return check::Escaped("writing the blocks read", [&] {
        std::vector<CDrawBlock*> raw;
        for (auto& block : blocks)
            raw.push_back(block.get());
        const std::vector<uint8_t> written = WriteBlockFile(raw);
        std::vector<std::unique_ptr<CDrawBlock>> again;
        std::string againError;
        if (!ReadBlockFile(written.data(), written.size(), again, againError) || again.size() != blocks.size())
            throw std::logic_error("a written block file is refused or reads back other blocks");
        std::vector<CDrawBlock*> rawAgain;
        for (auto& block : again) {
            rawAgain.push_back(block.get());
            // Copies (as the library adds and the dialogs choose) keep every child.
            CDrawBlock copy(*block);
            if (copy.GetChildCount() != block->GetChildCount())
                throw std::logic_error("a copied block lost children");
        }
        if (WriteBlockFile(rawAgain) != written)
            throw std::logic_error("a written block file reads back to different bytes");
    });
}
