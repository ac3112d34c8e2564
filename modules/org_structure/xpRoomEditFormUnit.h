#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QTabWidget;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;
class TxpFilesFrame;

namespace xp {
class TRefBookLookup;
class TRefBookNumberEdit;
}

// The record form of one room: its place, type, capacity, unit and
// responsible person, the equipment in it (written at once), its photos
// and panoramas, and the room's disciplines and teachers.
class TxpRoomEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpRoomEditForm(QObject *Owner = nullptr);
    ~TxpRoomEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tabMain = nullptr;
    QWidget *tabEquipment = nullptr;
    QWidget *tabPhotos = nullptr;
    QWidget *tabPanoramas = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtNumber = nullptr;
    TcxTextEdit *edtFloor = nullptr;
    TqdmButtonEdit *TFOEdit = nullptr;
    TcxDBLookupComboBox *RoomType = nullptr;
    TcxTextEdit *edtPurpose = nullptr;
    TcxComboBox *StatusEdit = nullptr;
    TcxDBLookupComboBox *lcbResponsible = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    xp::TRefBookNumberEdit *edtArea = nullptr;
    xp::TRefBookNumberEdit *edtVolumeM3 = nullptr;
    xp::TRefBookNumberEdit *edtSeats = nullptr;
    xp::TRefBookNumberEdit *edtGroups = nullptr;
    TcxComboBox *CapacityRangeEdit = nullptr;
    TcxTextEdit *edtTraffic = nullptr;
    TcxDBMemo *edtExtraInfo = nullptr;
    TcxDBTextEdit *edtConstructNo = nullptr;
    TcxDBTextEdit *edtSection = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox1 = nullptr;
    TcxRxDBDateEdit *edtConfirmDate = nullptr;
    TcxDBTextEdit *edtConfirmNum = nullptr;
    TcxTextEdit *edtLifetime = nullptr;
    TcxDBCheckBox *chbOperable = nullptr;
    TcxTextEdit *edtBroken = nullptr;
    TcxDBCheckBox *chbCanceled = nullptr;
    TcxTreeList *GridEquipment = nullptr;
    TcxTreeListColumn *EquipmentIdColumn = nullptr;
    TcxTreeListColumn *EquipmentInventNumber = nullptr;
    TcxTreeListColumn *EquipmentName = nullptr;
    TcxTreeListColumn *EquipmentStatus = nullptr;
    TAdvGlowButton *btnAddEquipment = nullptr;
    TAdvGlowButton *btnEditEquipment = nullptr;
    TAdvGlowButton *btnDeleteEquipment = nullptr;
    TxpFilesFrame *Photos = nullptr;
    TxpFilesFrame *Panoramas = nullptr;
    TAdvGlowButton *SetCoursesButton = nullptr;
    TAdvGlowButton *SetTeachersButton = nullptr;

    bool IsRoomAdmin = false;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Аудиторный фонд"); }
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveData() override;
    // The room of "rooms\<id>\photo\" or "rooms\<id>\panorama\", else 0.
    static int MatchRecordPath(const QString &Path);

    void TFOEditButtonClick();
    void RoomTypeChange();
    void cxDBLookupComboBox1PropertiesChange();
    void AdvGlowButton1Click();
    void TextEditingDone(TcxTextEdit *Edit);
    void btnAddEquipmentClick();
    void btnEditEquipmentClick();
    void btnDeleteEquipmentClick();
    void GridEquipmentDblClick();
    void GridEquipmentLoaded();
    void SetCoursesButtonClick();
    void SetTeachersButtonClick();

    void FillStatusAndCapacity();
    void LoadRoomEquipment();
    // Staff of the chosen unit unless AllTeachers.
    void RefreshResponsibleList(bool AllTeachers = false);
    // A panorama: a picture at least as wide as high and at most three times as wide.
    static bool CheckPanoramaImage(QObject *Sender, const QString &FilePath);
    // Whether a text passes the in-place number rule (else it is cleared).
    static bool IsWholeNumberText(const QString &Text);

    // The unit list of a room administrator, or of the user with that mid.
    static QString UnitListSQL(bool Admin, qint32 Mid);
    static QString TeachersListSQL();
    static QString StaffListSQL(qint32 UnitId);

private:
    void buildUi();
    void setPageVisible(QWidget *Page, bool Visible);
    qint32 key() const;
    void openBindings(const QString &Mode);
    void showPlainNumber(TcxTextEdit *Edit, const char *Field);
    void storePlainNumber(TcxTextEdit *Edit, const char *Field);
    static int capacityLimit(int Range);

    std::unique_ptr<xp::TRefBookLookup> m_roomTypes;
    std::unique_ptr<xp::TRefBookLookup> m_responsible;
    std::unique_ptr<xp::TRefBookLookup> m_units;
    bool m_filling = false;
};
