#include "QuorvelApp.h"
#include "TestHome.h"

#include <QFile>
#include <QRegularExpression>

class QuorvelAppTest : public TempFolderTest
{
};

TEST_F(QuorvelAppTest, OneInstanceAtATime)
{
    CQuorvelApp first(folder());
    CQuorvelApp second(folder());
    ASSERT_TRUE(first.lockInstance());
    EXPECT_FALSE(second.lockInstance());
}

TEST_F(QuorvelAppTest, LanguageFollowsTheMarkerFile)
{
    EXPECT_EQ(CQuorvelApp::languageName(folder()), QStringLiteral("中文"));
    QFile marker(file("English.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(CQuorvelApp::languageName(folder()), "English");
    EXPECT_TRUE(
        CQuorvelApp::version().contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\(\\d+\\)$")));
}
