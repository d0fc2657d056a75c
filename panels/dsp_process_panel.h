#pragma once
// The rows of the user DSP processes: one row per process in the DSP tab's list (on/off, number, name,
// polarity, gain, delay, the picture of its response and the tick of the list's commands), one band row
// per EQ section in the process editor (on/off, number, the type's icon in the section's colour, type,
// frequency, Q and gain), and the process fields of the editor window. Every commit is a call of the
// process list (editor/dsp/dsp_processes.h) or of the process editor (editor/dsp/dsp_process_editor.h).

#include "panels/object_panel.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vendrel {

class TDSPProcesses;
class TDSPProcessEditor;
class TGenericDSPProcess;
class TSOS;

class TDSPFr : public TObjectPanel {
    Q_OBJECT
public:
    TDSPFr(IPanelHost& Host, TDSPProcesses& Processes, QWidget* Parent);

    TGenericDSPProcess* AsignedProcess = nullptr; // not owned

    void UpdateValues() override;
    void UpdateLockUnlock() override {}
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override { return nullptr; }
    bool ShowsObject() const override { return AsignedProcess != nullptr; }

    // The picture of the process's response (PEQGraphThumbnail).
    void SetThumbnail(const QImage& Picture);
    const QImage& Thumbnail() const { return thumbnail_; }
    // The fields the list's column titles stand over.
    std::vector<QWidget*> TitledFields() const;

    QCheckBox* ActiveProcessCheckBox = nullptr;
    QLabel* NProcessLabel = nullptr;
    QLineEdit* NameProcessEdit = nullptr;
    QCheckBox* PolarityCheckBox = nullptr;
    QLineEdit* GainNB = nullptr;
    QLineEdit* DelayNB = nullptr;
    QLabel* PEQImage = nullptr;
    QCheckBox* SelCheckBox = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void paintBackground();

    TDSPProcesses& processes_;
    QImage thumbnail_;
};

// The on/off, name, polarity, gain and delay of the process the editor window shows.
class TDSPProcessFields : public TObjectPanel {
    Q_OBJECT
public:
    TDSPProcessFields(IPanelHost& Host, TDSPProcesses& Processes, QWidget* Parent);

    void UpdateValues() override;
    void UpdateLockUnlock() override {}
    void ObjectDetached() override {}
    TQzControl3D* ShownObject() const override { return nullptr; }
    bool ShowsObject() const override;

    QCheckBox* ActiveProcessCheckBox = nullptr;
    QLabel* NProcessLabel = nullptr;
    QLineEdit* NameProcessEdit = nullptr;
    QCheckBox* PolarityCheckBox = nullptr;
    QLineEdit* GainNB = nullptr;
    QLineEdit* DelayNB = nullptr;

private:
    TDSPProcesses& processes_;
};

class TOnePeqFr : public TObjectPanel {
    Q_OBJECT
public:
    TOnePeqFr(IPanelHost& Host, TDSPProcessEditor& Editor, int Tag, QWidget* Parent);

    TGenericDSPProcess* AsignedProcess = nullptr; // not owned
    TSOS* AsignedPEQ = nullptr;                   // not owned
    const int Tag;

    void UpdateValues() override { UpdatePEQControls(); }
    void UpdateLockUnlock() override {}
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override { return nullptr; }
    bool ShowsObject() const override { return AsignedPEQ != nullptr; }

    void UpdatePEQControls();
    void UpdatePEQControlsFromGraph();
    void UpdateIcon();
    // The icon's outline colour (the section's colour in the chart).
    void SetIconColor(uint32_t Argb);
    const QImage& Icon() const { return icon_; }

    QCheckBox* ActiveProcessCheckBox = nullptr;
    QLabel* NPeqLabel = nullptr;
    QLabel* IconPath = nullptr;
    QComboBox* FiltertypeCombo = nullptr;
    QLineEdit* FreqNB = nullptr;
    QLineEdit* QNB = nullptr;
    QLineEdit* GainNB = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TDSPProcessEditor& editor_;
    uint32_t iconColor_ = 0xFFFFFFFF;
    QImage icon_;
};

} // namespace vendrel
