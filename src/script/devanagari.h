#pragma once

// The classes of the Devanagari letters that the transliteration tables are built on.
namespace Devanagari {

constexpr char16_t virama = 0x094D;
constexpr char16_t nukta = 0x093C;
constexpr char16_t blockStart = 0x0900;
constexpr char16_t blockEnd = 0x0980; // one past the last

inline bool inBlock(char16_t c) { return c >= blockStart && c < blockEnd; }

inline bool isIndependentVowel(char16_t c)
{
    return (c >= 0x0904 && c <= 0x0914) || c == 0x0960 || c == 0x0961 || (c >= 0x0972 && c <= 0x0977);
}

inline bool isConsonant(char16_t c)
{
    return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F) || (c >= 0x0978 && c <= 0x097F);
}

// The independent vowel a vowel sign stands for after a consonant; 0 when c is not a vowel sign.
inline char16_t vowelOfSign(char16_t c)
{
    switch (c) {
    case 0x093A:
        return 0x0973;
    case 0x093B:
        return 0x0974;
    case 0x093E:
        return 0x0906;
    case 0x093F:
        return 0x0907;
    case 0x0940:
        return 0x0908;
    case 0x0941:
        return 0x0909;
    case 0x0942:
        return 0x090A;
    case 0x0943:
        return 0x090B;
    case 0x0944:
        return 0x0960;
    case 0x0945:
        return 0x090D;
    case 0x0946:
        return 0x090E;
    case 0x0947:
        return 0x090F;
    case 0x0948:
        return 0x0910;
    case 0x0949:
        return 0x0911;
    case 0x094A:
        return 0x0912;
    case 0x094B:
        return 0x0913;
    case 0x094C:
        return 0x0914;
    case 0x094E:
        return 0x0904; // prishthamatra e: read as e
    case 0x094F:
        return 0x0975;
    case 0x0955:
        return 0x0904;
    case 0x0956:
        return 0x0976;
    case 0x0957:
        return 0x0977;
    case 0x0962:
        return 0x090C;
    case 0x0963:
        return 0x0961;
    default:
        return 0;
    }
}

// The vowel sign of an independent vowel; 0 for अ and for a letter that is not a vowel.
inline char16_t signOfVowel(char16_t vowel)
{
    for (char16_t sign = 0x093A; sign < 0x0964; ++sign) {
        if (sign != 0x094E && sign != 0x0955 && vowelOfSign(sign) == vowel)
            return sign;
    }
    return 0;
}

// The consonant a letter with a nukta is made of (क़ is क and ़); 0 for any other letter.
inline char16_t baseOfNuktaForm(char16_t c)
{
    switch (c) {
    case 0x0929:
        return 0x0928;
    case 0x0931:
        return 0x0930;
    case 0x0934:
        return 0x0933;
    case 0x0958:
        return 0x0915;
    case 0x0959:
        return 0x0916;
    case 0x095A:
        return 0x0917;
    case 0x095B:
        return 0x091C;
    case 0x095C:
        return 0x0921;
    case 0x095D:
        return 0x0922;
    case 0x095E:
        return 0x092B;
    case 0x095F:
        return 0x092F;
    default:
        return 0;
    }
}

} // namespace Devanagari
