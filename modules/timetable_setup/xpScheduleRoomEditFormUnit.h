#pragma once

#include "xpScheduleRestrictionEditFormUnit.h"

class TqdmButtonEdit;

// "Ограничения по аудитории": when a room is not available, or, with
// reason 13, for which group and discipline it is kept.
class TxpScheduleRoomEditForm : public TxpScheduleRestrictionEditForm
{
    Q_OBJECT
public:
    explicit TxpScheduleRoomEditForm(QObject *Owner = nullptr);
    ~TxpScheduleRoomEditForm() override;

    // The reason that reserves the room for a group and a discipline.
    static constexpr qint32 ReservedReason = 13;

    TqdmButtonEdit *Room = nullptr;
    TcxComboBox *Group = nullptr;
    TcxComboBox *Course = nullptr;

    QString GetAccessSection() const override;
    void FormCreate() override;
    void SetAccess() override;
    void YearPropertiesEditValueChanged() override;
    void ReasonPropertiesChange();
    void GroupPropertiesEditValueChanged();
    void CoursePropertiesEditValueChanged();

protected:
    void NewSubject(IxpScheduleRestrictionList *List) override;
    void LoadSubject() override;
    bool ValidateSubject() override;
    bool ValidateTail() override;
    void StoreSubject() override;

private:
    void buildUi();
    bool reserved() const;
};
