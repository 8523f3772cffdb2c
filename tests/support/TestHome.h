#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The temporary program folder of this test process ($QUORVEL_HOME).
struct TestHome
{
    static QString path();
};

// A fixture with a fresh, empty folder per test.
class TempFolderTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
