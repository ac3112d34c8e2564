// The staff personal file's biography: typed as Markdown, kept with its
// HTML in the person's texts.
#include "xpKadry2EditFormUnit.h"

#include "Format.h"
#include "cxDBControls.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QTextDocument>

// Shows the Markdown source of the document with the lowest doc_num. The stored HTML is not read
// back.
void TxpKadry2EditForm::LoadBiography()
{
    QString source;
    dataModule().GetStringFromSQL(
        source, xp::format(QStringLiteral("SELECT source FROM personal_files WHERE document_type=0 AND mid=%d ORDER "
                                          "BY doc_num LIMIT 1"),
                           {personKey()}));
    BiographyMemo->setPlainText(source);
}

// An insert that acts only when no row exists is followed by an update, so one batch serves the
// first save and later ones. Parameters %0 to %3 are reused by number in both statements.
void TxpKadry2EditForm::SaveBiography()
{
    const QString source = BiographyMemo->toPlainText();
    // The HTML is derived from the typed Markdown at each save, so a change made only in the html
    // column is lost next time.
    QTextDocument document;
    document.setMarkdown(source);
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO  personal_files(mid,document_type,file_type,header,source,html,who_change,"
                       "when_change,doc_num) SELECT t.mid,0,1,null,%1:s,%2:s,%3:d,NOW(),0 FROM (SELECT %0:d as mid) t "
                       "WHERE NOT EXISTS (SELECT 1 FROM personal_files WHERE mid=t.mid AND document_type=0 AND "
                       "doc_num=0); UPDATE personal_files SET file_type=1, source=%1:s,html=%2:s, who_change=%3:d, "
                       "when_change=NOW() WHERE mid=%0:d AND document_type=0 AND doc_num=0; "),
        {personKey(), SqlStringLiteral(source), SqlStringLiteral(document.toHtml()), xpApp().GetUserInfo()->Mid}));
}
