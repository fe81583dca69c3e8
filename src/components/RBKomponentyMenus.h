// Designer popup menus of the prompted components.
//
// Each adds, at sort key 30, plain items that edit the component's design-time texts through
// the host's input dialog ("PodajTekstAsk", a short text buffer of 255 bytes edited in
// place): "PM_Tekst" the question ("Tekst pytania"; "Nazwa pola" for TppGetFiltrValue, whose
// TekstAsk names a search field) and, for TppDataAsk, "PM_Format" the date picture ("Format
// daty"). Editing sends no property-change notification.
#pragma once

#include "components/TppPopupMenu.h"

class TppLabelAskPopupMenu : public engine::TppLabelPopupMenu
{
    RTL_CLASS(TppLabelAskPopupMenu)
  public:
    explicit TppLabelAskPopupMenu(rtl::TComponent *owner);

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};

class TppMemoAskPopupMenu : public engine::TppMemoPopupMenu
{
    RTL_CLASS(TppMemoAskPopupMenu)
  public:
    explicit TppMemoAskPopupMenu(rtl::TComponent *owner);

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};

class TppCheckBoxAskPopupMenu : public engine::TppComponentPopupMenu
{
    RTL_CLASS(TppCheckBoxAskPopupMenu)
  public:
    explicit TppCheckBoxAskPopupMenu(rtl::TComponent *owner);

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};

class TppDataAskPopupMenu : public engine::TppLabelPopupMenu
{
    RTL_CLASS(TppDataAskPopupMenu)
  public:
    explicit TppDataAskPopupMenu(rtl::TComponent *owner);

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};

class TppGetFiltrValuePopupMenu : public engine::TppLabelPopupMenu
{
    RTL_CLASS(TppGetFiltrValuePopupMenu)
  public:
    explicit TppGetFiltrValuePopupMenu(rtl::TComponent *owner);

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};
