#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>

/// The slot behind the accessor of one of a program's single objects. Get hands out the installed object;
/// asking before anything was installed is a fault of the start-up order, reported and fatal: there is no
/// built-in object to fall back on. The slot may be read from any thread (worker threads show message boxes
/// and start programs); installing is for start-up and for tests.
template <class T>
class CSingleObject {
public:
    static T& Get() {
        T* object = s_pObject.load(std::memory_order_acquire);
        if (!object) {
            // The compiler's name of this function names T, so the message says which object is missing.
            std::fprintf(stderr, "a single object was used before it was installed: %s\n",
                         __PRETTY_FUNCTION__);
            std::abort();
        }
        return *object;
    }
    static bool IsInstalled() { return Installed() != nullptr; }
    static T* Installed() { return s_pObject.load(std::memory_order_acquire); }
    static void Install(T* object) { s_pObject.store(object, std::memory_order_release); }

private:
    static inline std::atomic<T*> s_pObject = nullptr;
};

/// Installs an object behind its accessor for the scope and puts the previous one back afterwards, so a
/// test that installs a fake leaks nothing into the next.
template <class T>
class CScopedInstall {
public:
    explicit CScopedInstall(T& object) : m_pPrevious(CSingleObject<T>::Installed()) {
        CSingleObject<T>::Install(&object);
    }
    ~CScopedInstall() { CSingleObject<T>::Install(m_pPrevious); }
    CScopedInstall(const CScopedInstall&) = delete;
    CScopedInstall& operator=(const CScopedInstall&) = delete;

private:
    T* m_pPrevious;
};
