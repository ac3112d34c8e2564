#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBTextEdit;
class TcxMemo;

// One teaching resource of a meta-course, a discipline or a teaching kit:
// a link, a file, a methodical material or a printed edition.
class TMetaCourseResourceEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TMetaCourseResourceEditForm(QObject *Owner = nullptr);

    // --- set by the caller
    // 0 the meta-course, 1 a discipline, 2 a teaching kit.
    int OwnerType = 0;
    int OwnerId = 0;
    int MetaCourseId = 0;
    int ResSection = 0;
    // 0 link, 1 file, 2 methodical material, 3 printed edition.
    int ResourceType = 1;
    // The discipline link being edited (owner type 1).
    int LinkId = 0;
    // Set once a save went through; the opener reads it after closing.
    bool ResourceModified = false;

    // --- components
    TcxComboBox *cxType = nullptr;
    TcxDBCheckBox *cxShared = nullptr;
    TcxComboBox *cxStatus = nullptr;
    TcxComboBox *cxSubsection = nullptr;
    QWidget *pFile = nullptr;
    TcxDBTextEdit *cxFileName = nullptr;
    TAdvGlowButton *sbFileSelect = nullptr;
    QWidget *pUrl = nullptr;
    TcxDBTextEdit *cxUrl = nullptr;
    QWidget *pMethod = nullptr;
    TcxDBTextEdit *cxMethodFileName = nullptr;
    TAdvGlowButton *sbMethodFileSelect = nullptr;
    QWidget *pText = nullptr;
    TcxDBTextEdit *cxTextTile = nullptr;
    TcxMemo *cxText = nullptr;
    QWidget *pDescript = nullptr;
    TcxMemo *cxDescript = nullptr;
    TAdvGlowButton *sbDescriptClear = nullptr;
    TcxDBTextEdit *cxCode = nullptr;

    // The form edits a teaching-kit row (umk_links) instead.
    void SetupForUmkLinks();
    bool ForUmkLinks() const { return m_umkLinks; }
    // The meta-course of an owner; 0 when none.
    static int GetResourceMetaCourse(int OwnerType, int OwnerId);
    static int MetaCourseOfOwner(int OwnerType, int OwnerId) { return GetResourceMetaCourse(OwnerType, OwnerId); }

    // The file chosen for a new file resource; the room of a methodical one.
    QString SelectedFile;
    qint32 MethodicalRoomId = 0;

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormShow() override;

    void cxTypecxComboBoxPropertiesChange();
    void sbFileSelectClick();
    void sbMethodFileSelectClick();
    void sbDescriptClearClick();

    // Registers or finds the resource and posts the meta-course resource;
    // false when the resource could not be registered.
    bool SaveResourceRecord();
    // The shared resources of the meta-course shown in its disciplines' kits.
    static void SyncSharedResources(int MetaCourse);

private:
    void buildUi();
    void ShowTypePanels();
    void LoadSubsections();
    void SaveDisciplineLink();
    void SaveUmkLink();
    QString TitleText() const;
    int FieldInt(const QString &Name) const;
    QString FieldText(const QString &Name) const;

    QLabel *m_statusLabel = nullptr;
    bool m_umkLinks = false;
    int m_loadedShared = 0;
};
