#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace xp::report {
class Report;
struct PreparedPage;
struct PreparedObject;
} // namespace xp::report

// One entry of the contents.
class TTOCLineData
{
public:
    qint32 Level = 0;
    // Physical pages of the prepared report, from 1.
    qint32 PageFrom = 0;
    qint32 PageTo = 0;
    // Bold 1, italic 2, underline 4, strike-out 8.
    qint32 FontStyle = 0;
};

// Fills the contents page of a prepared report from the memos whose style
// names a contents level.
class TTableOfContents
{
public:
    explicit TTableOfContents(xp::report::Report *Report);
    virtual ~TTableOfContents();

    struct TLine
    {
        QString Text;
        std::unique_ptr<TTOCLineData> Data;
    };

    xp::report::Report *Report;
    std::vector<TLine> Lines;
    QStringList Styles;
    // Index of the contents page among the prepared pages, -1 before Build.
    int ContentPage = -1;
    QString ContentPageName = QStringLiteral("pTOC");
    QString TextMemoName = QStringLiteral("mTOCText");
    QString PageMemoName = QStringLiteral("mTOCPagenumber");
    double LevelOffset = 0;
    bool CopyFontStyle = false;
    bool PageNumberRange = false;

    void AddStyle(const QString &StyleName);
    void Build();

protected:
    // Virtual so that a test can make the filling of the page fail.
    virtual void render(xp::report::PreparedPage &Page, int TextMemo, int PageMemo);

private:
    void collect();
    void merge();
};
