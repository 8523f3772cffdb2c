#pragma once

#include "MyFileUploader.h"

// The packing step the recorder and quorvel-cli give their upload tasks. Plain functions.
class ArchivePackers
{
public:
    // Uses the archive "<folder>.zip" that lies beside the session folder.
    static CMyFileUploader::Packer standard();
};
