/*
 * Remembers the folder and project that the index was last loaded for, and reloads it and calls
 * the callback only when one of them changes or when reload is called.
 */
#include "PronounceReload.h"

#include "PronounceIndex.h"

PronounceReload::PronounceReload(PronounceIndex& index, std::function<void()> reloaded)
    : m_index(index), m_reloaded(std::move(reloaded))
{
}

bool PronounceReload::follow(const QString& folder, const QString& project)
{
    // m_followed lets the first call load even when both strings equal the empty defaults.
    if (m_followed && folder == m_folder && project == m_project)
        return false;
    m_followed = true;
    m_folder = folder;
    m_project = project;
    reload();
    return true;
}

void PronounceReload::reload()
{
    m_index.load(m_folder);
    if (m_reloaded)
        m_reloaded();
}
