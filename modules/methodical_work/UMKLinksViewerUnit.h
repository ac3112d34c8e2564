#pragma once

// "Электронные ресурсы": the resources of one section of a teaching kit,
// as an HTML page with clickable links (stored files are downloaded on a
// click) or, in edit mode, as the list of its umk_links rows, added from
// the meta-course resource catalogue, edited and deleted.

#include "xpLookFormUnit.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QCheckBox;
class QTextBrowser;
class TAdvGlowButton;

class TUMKLinksViewer : public TxpLookForm
{
    Q_OBJECT
    // The kit link record opened from here reads these of its owner.
    Q_PROPERTY(int UmkId MEMBER UmkId)
    Q_PROPERTY(int ResourceType MEMBER Section)
    Q_PROPERTY(bool AllowTeacherResources MEMBER AllowTeacherResources)
public:
    explicit TUMKLinksViewer(QObject *Owner = nullptr);
    ~TUMKLinksViewer() override;

    // --- components
    QWidget *ViewPanel = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    QCheckBox *cbEditMode = nullptr;
    TAdvGlowButton *AddFromCourse = nullptr;
    TAdvGlowButton *CopyTo = nullptr;

    // --- set by the creator
    qint32 UmkId = 0;
    // The kit section (umk_subtype), 1 to 6.
    qint32 Section = 0;
    bool AllowTeacherResources = true;

    // --- state
    bool EditMode = false;
    // The server paths of the stored files the pages showed; a page's link
    // "wxe://file_<n>/" names entry n (from 1). Only grows.
    QStringList FileList;
    // The page last built.
    QString PageHtml;

    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;

    void SetEditMode(bool On);
    void BuildPage();
    void CopyLinksToKits(const QList<qint32> &Kits);
    // One statement per key chosen in the catalogue picker: a key of
    // TUMKResourceSelectForm::UnlinkedKeyBase or more names a resource
    // (mcrid = key - base), a smaller one a discipline's link (mcrlid).
    QStringList CatalogueLinkStatements(const QList<qint64> &Keys) const;
    // The save dialog's filter for a file's extension (".pdf", or empty).
    static QString DownloadFilter(const QString &Extension);

    // --- handlers
    void cbEditModeClick();
    void DeleteButtonClick();
    void AddFromCourseClick();
    void CopyToClick();
    void WebBrowser1HotClick(const QUrl &Url);

private:
    void buildUi();
    bool runResourceForm(qint32 Id, qint32 MetaCourse, qint32 Course, bool ExistingLink);
};
