#pragma once
// The main window: a fixed-size window holding the tab control with the ten pages, the two selectors that
// set the cipher mode and the key-exchange role, and the entry to the about box.
#include <QDialog>
#include <QIcon>

#include <array>

class CSM9PageDlg;
class QComboBox;
class QPushButton;
class QTabWidget;

class CquorvaneDlg final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageCount = 10;

    CquorvaneDlg();

    QTabWidget* Tabs() const { return m_tabs; }
    CSM9PageDlg* Page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    int VisiblePage() const { return m_visiblePage; }

private:
    void OnInitDialog();
    void OnSelChangeTab(int index);
    void OnSelChangeCipherMode(int index);
    void OnSelChangeKeyExchangeRole(int index);
    void OnAbout();

    QIcon m_icon;
    QTabWidget* m_tabs = nullptr;
    int m_visiblePage = 0;
    std::array<CSM9PageDlg*, kPageCount> m_pages{};
    QComboBox* m_cipherMode = nullptr;
    QComboBox* m_keyExchangeRole = nullptr;
    QPushButton* m_about = nullptr;
};
