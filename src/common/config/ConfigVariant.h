#pragma once

// Which program's rules a configuration load or save follows: the recorder overrides several
// values with its built-in ones and reads more lines; the configuration tool keeps what it reads.
enum class ConfigVariant
{
    Recorder,
    Tool
};
