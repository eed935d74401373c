#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A widget of a screen by its object name, as the host (and anything else outside the screen) reaches
// it: the screens keep their widget pointers to themselves. A name the screen does not have ends the
// program with the name, instead of a null pointer further on.
template <typename T, typename Tela> T* parte(const Tela& tela, const char* nome)
{
    // tela: a pointer to the screen, raw or smart.
    const QObject* dono = &*tela;
    T* w = dono->findChild<T*>(QString::fromLatin1(nome));
    if (!w)
        qFatal("the screen has no %s named %s", T::staticMetaObject.className(), nome);
    return w;
}
