#pragma once

#include <cstdio>
#include <cstdlib>

/// The slot behind the accessor of one of a program's single objects. Get hands out the installed object;
/// asking before anything was installed is a fault of the start-up order, reported and fatal.
template <class T>
class CSingleObject {
public:
    static T& Get() {
        if (!s_pObject) {
            std::fprintf(stderr, "a single object was used before it was built\n");
            std::abort();
        }
        return *s_pObject;
    }
    static bool IsInstalled() { return s_pObject != nullptr; }
    static T* Installed() { return s_pObject; }
    static void Install(T* object) { s_pObject = object; }

private:
    static inline T* s_pObject = nullptr;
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
