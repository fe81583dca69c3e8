/*
 * TApplication: the library's own application object, the root owner of its components.
 *
 * Created on first use of Application(); it owns, among others, the fake owners that stand for
 * host objects, so whatever the host never released is freed when the library unloads and
 * calls DestroyApplication() (after its dictionaries are gone). Application() after that
 * creates a fresh object, which keeps late callers safe.
 */
#ifndef RTL_APPLICATION_H
#define RTL_APPLICATION_H

#include "rtl/tcomponent.h"

namespace rtl
{

class TApplication : public TComponent
{
    RTL_CLASS(TApplication)
  public:
    explicit TApplication(TComponent *owner = nullptr);

    const String &Title() const { return m_title; }
    void SetTitle(const String &title) { m_title = title; }
    bool Terminated() const { return m_terminated; }
    void Terminate() { m_terminated = true; }

  private:
    String m_title;
    bool m_terminated = false;
};

TApplication *Application();
bool ApplicationExists();
void DestroyApplication();

} // namespace rtl

#endif // RTL_APPLICATION_H
