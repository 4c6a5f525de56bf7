#pragma once

#include <QString>
#include <QStringView>

// State registrations (inscrição estadual) of the 27 states: each state's own check-digit rule and
// display mask.
namespace tesorel::fiscal {

enum class IeResult {
    Valid,
    Exempt,  // "ISENTO" (any case, surrounding blanks ignored): valid, but not a number
    Invalid, // wrong length, prefix, characters or check digit; or an unknown state
};

// uf: the state's two-letter code ("SP", "mg" accepted). The registration may carry its mask
// characters (".", "-", "/", blanks); they are ignored. SP rural numbers keep their leading "P".
IeResult checkStateRegistration(QStringView ie, QStringView uf);

// The registration written with its state's mask. A number whose length matches none of the state's
// masks, an unknown state, or "ISENTO", comes back as typed (trimmed).
QString formatStateRegistration(QStringView ie, QStringView uf);

} // namespace tesorel::fiscal
