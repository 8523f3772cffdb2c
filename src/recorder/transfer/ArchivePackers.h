#pragma once

#include "MyFileUploader.h"

// The packing step the recorder and quorvel-cli give their upload tasks. Plain functions.
class ArchivePackers
{
public:
    // Packs the session folder into the archive beside it with CZipArchive; a cancel of the task
    // cancels the packing.
    static CMyFileUploader::Packer standard();
};
