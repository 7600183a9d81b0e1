/*
 * Gives each outside class and interface one GUID value and turns that value into whatever the C
 * or C++ side needs. The eleven numbers are written once, in a QPE_UUID_ macro. For an interface,
 * both the IID_ constant and the identifier attached to the type expand from that macro, so the
 * two cannot drift apart. The page-model header includes this one ahead of its interface
 * definitions, and the line-model header gets it through the page model. A new interface therefore
 * needs four entries here: its value, its QPE_DEFINE_ID, a forward declaration and its
 * QPE_UUID_DECL.
 */
#pragma once
/* Class and interface identifiers of the outside components: the exact modeller, the line modeller and the
 * capability probe. They stand in this one header so that a build against other components changes one file.
 *
 * In C each identifier is a static GUID. In C++ each is an inline constant, and every interface also has its
 * identifier attached to its type, so that __uuidof, IID_PPV_ARGS and Microsoft::WRL::ComPtr::As work. */

#include <windows.h>

/* The nested braces follow the members of GUID: one 32-bit number, two 16-bit numbers and an array
   of eight bytes. Each number must fit its member. In C++ a constant that is too large is a
   narrowing error, while C may merely convert it. */
#define QPE_GUID_INIT(l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                                                       \
    {                                                                                                                  \
        l, w1, w2,                                                                                                     \
        {                                                                                                              \
            b1, b2, b3, b4, b5, b6, b7, b8                                                                             \
        }                                                                                                              \
    }
/* The extra step lets one QPE_UUID_ macro stand for eleven arguments. The preprocessor counts
   arguments before it expands them, so QPE_GUID_INIT given such a macro directly would see one
   argument and fail. Here the list is expanded first and then counted on the rescan. */
#define QPE_MAKE_GUID(...) QPE_GUID_INIT(__VA_ARGS__)
#ifdef __cplusplus
/* An inline variable (C++17) is one object in the whole program, however many sources include this
   header. The semicolon is part of the macro, so the uses below carry none. */
#define QPE_DEFINE_ID(name, ...) inline constexpr GUID name = QPE_MAKE_GUID(__VA_ARGS__);
/* The variadic wrapper is needed for the same reason as QPE_MAKE_GUID: __CRT_UUID_DECL, from the
   MinGW-w64 headers, has a fixed parameter list and must receive the value already expanded. */
#define QPE_UUID_DECL(type, ...) __CRT_UUID_DECL(type, __VA_ARGS__)
#else
/* Each C source gets its own copy, so identifiers have to be compared by value, as IsEqualGUID
   does, and not by address. The attribute, in GCC and Clang syntax, keeps sources that use only a
   few of the identifiers free of unused-variable warnings. */
#define QPE_DEFINE_ID(name, ...) static const GUID name __attribute__((unused)) = QPE_MAKE_GUID(__VA_ARGS__);
#endif

/* Values, as the eleven numbers of a GUID. */

#define QPE_UUID_CLASS_ExactModeller 0xa744b9a8, 0xdbca, 0x4148, 0xae, 0x5f, 0x0e, 0x82, 0xe3, 0x13, 0x27, 0xef
/* To check a value against its usual text form, put the first two bytes in the fourth group and
   the other six in the last: this one reads 08b1d808-4a6a-4042-a087-91eb9afa9794. */
#define QPE_UUID_CLASS_LineModeller 0x08b1d808, 0x4a6a, 0x4042, 0xa0, 0x87, 0x91, 0xeb, 0x9a, 0xfa, 0x97, 0x94
#define QPE_UUID_CLASS_CapabilityProbe 0x09969408, 0xcf0d, 0x4611, 0xb8, 0x41, 0xb6, 0x43, 0x5e, 0x40, 0xc7, 0xc9
/* QueryInterface matches the number alone, while calls go by vtable position. A value paired with
   a type of another layout still compiles, and its calls then land in the wrong slots, so a value
   and the interface declaration must change together. */
#define QPE_UUID_IExactModeller 0x05f027fb, 0x7065, 0x45bc, 0x84, 0xce, 0x17, 0x61, 0x98, 0xc1, 0x6d, 0xac
/* An extended interface has its own identifier although it derives from the earlier one. The same
   holds for IPageParagraph2, IPageRun2 and IPageRun3. */
#define QPE_UUID_IExactModeller2 0xfd5f6dd1, 0x0a48, 0x43b1, 0x9d, 0xe2, 0xbe, 0xdf, 0x21, 0xae, 0x1e, 0xba
#define QPE_UUID_IPageInfo 0xa1ef0fad, 0x7c81, 0x4312, 0xbb, 0x49, 0x91, 0x5b, 0x9a, 0x5a, 0xf1, 0x4c
#define QPE_UUID_IPageContents 0xe9eac0d0, 0x393d, 0x4e97, 0x84, 0xb9, 0x1d, 0x16, 0x96, 0xa6, 0xf8, 0x32
#define QPE_UUID_IPageArea 0x3b4f3de7, 0x3c45, 0x4420, 0xb4, 0x1a, 0x88, 0x5f, 0xd1, 0xbd, 0x15, 0xcb
#define QPE_UUID_IPageObject 0x1e768166, 0x2efa, 0x42c7, 0x8f, 0x68, 0x3f, 0xf5, 0xce, 0x28, 0x01, 0x41
#define QPE_UUID_IPageFormat 0x420be01e, 0x7261, 0x4bf9, 0xb8, 0xfb, 0x3d, 0x5b, 0x89, 0x05, 0x02, 0x9e
#define QPE_UUID_IPageBorder 0x18dd4e6e, 0x57f7, 0x4c31, 0x91, 0xe2, 0xb7, 0x72, 0x55, 0x54, 0x4c, 0x57
/* The interfaces for particular kinds of object derive from IUnknown and not from IPageObject, so
   they are reached from an object by QueryInterface with these identifiers, never by a cast. */
#define QPE_UUID_IPageLine 0xe1d4cca2, 0x45e0, 0x4edf, 0x80, 0x78, 0xfb, 0x96, 0x3a, 0x6b, 0xde, 0x7f
#define QPE_UUID_IPagePicture 0xb8fbf43a, 0x953a, 0x4ce2, 0x8e, 0x1c, 0xd7, 0x3c, 0xbf, 0x80, 0xa3, 0xd0
#define QPE_UUID_IPageBox 0x8d2626ba, 0xc584, 0x4ef6, 0xb0, 0xd6, 0x12, 0xb1, 0x02, 0xdd, 0x67, 0xce
#define QPE_UUID_IPageText 0x14cb08d7, 0x0f14, 0x4824, 0xbd, 0xf1, 0x10, 0xf5, 0xf1, 0x0c, 0x76, 0xf1
#define QPE_UUID_IPageParagraph 0x30a367cb, 0x6e18, 0x4872, 0xa4, 0xc3, 0x86, 0xd8, 0xc6, 0x92, 0x62, 0xee
#define QPE_UUID_IPageParagraph2 0xae53d40b, 0x509c, 0x4929, 0xb9, 0xd2, 0xa2, 0xa5, 0x38, 0x17, 0x49, 0xc2
#define QPE_UUID_IPageTextLine 0xa7ea65aa, 0x3442, 0x4299, 0xa3, 0x2a, 0x43, 0x4a, 0x43, 0xad, 0x41, 0x26
#define QPE_UUID_IPageRun 0xa6e76cc5, 0x92b5, 0x4d51, 0x81, 0xa4, 0x32, 0x45, 0x4d, 0x78, 0x19, 0x49
#define QPE_UUID_IPageRun2 0x691c3241, 0xe3a3, 0x44d8, 0xb0, 0x64, 0xf8, 0xff, 0x30, 0x72, 0xe5, 0x05
#define QPE_UUID_IPageRun3 0x1f9f167d, 0x05d4, 0x40fb, 0x8a, 0x42, 0x13, 0x2e, 0xb1, 0xe9, 0xf2, 0x54
#define QPE_UUID_IPageFont 0x916a24b2, 0x450b, 0x48e5, 0xab, 0x19, 0xaf, 0x09, 0xd9, 0xcb, 0x0d, 0x12
#define QPE_UUID_IPageField 0x3222fb1e, 0x290a, 0x4d9c, 0xba, 0xe6, 0xf2, 0x7c, 0x78, 0x51, 0x3a, 0x27
#define QPE_UUID_IPageSingleRun 0xf761fd18, 0x64dc, 0x4b03, 0x98, 0x78, 0x45, 0x35, 0x74, 0x62, 0xf1, 0xc0
#define QPE_UUID_IPageGroup 0xb3695b88, 0x84c2, 0x4742, 0xb5, 0xec, 0x68, 0x8a, 0x88, 0x81, 0xee, 0x00
#define QPE_UUID_IPageSubPage 0x113567ab, 0xaadc, 0x4d6d, 0xbb, 0x22, 0x36, 0x6d, 0xeb, 0xc8, 0x8d, 0x1e
#define QPE_UUID_IPageGrid 0x1a01e479, 0x31b6, 0x4665, 0x90, 0xcc, 0x0a, 0x1d, 0x72, 0x79, 0x34, 0xe5
#define QPE_UUID_IPageGridCell 0x872b0814, 0x0641, 0x4857, 0x9c, 0xe0, 0x0e, 0xc0, 0x7a, 0x56, 0x83, 0x77
/* Users of the line model need the page identifiers as well, since its elements hand out IPageRun,
   IPageObject and IPagePicture pointers. */
#define QPE_UUID_ILineModeller 0x21db8a98, 0xdb61, 0x48a5, 0x80, 0x7e, 0xbe, 0x78, 0xa5, 0xb4, 0x99, 0x54
#define QPE_UUID_ILineArea 0x0877870e, 0x0458, 0x43c6, 0x81, 0x0e, 0xdf, 0x40, 0x38, 0x34, 0x1e, 0xb0
#define QPE_UUID_ILine 0x2a32c494, 0x6a5a, 0x4331, 0x80, 0x07, 0xe9, 0x6c, 0x64, 0xa8, 0xdf, 0xce
#define QPE_UUID_ILineElement 0x4db3748f, 0xe9f9, 0x499e, 0x88, 0xab, 0xa6, 0x1d, 0xa0, 0xa9, 0x40, 0x7e
#define QPE_UUID_ILineElementText 0x15441b14, 0x4012, 0x40d3, 0xa0, 0x7a, 0x33, 0xbc, 0xb2, 0xd2, 0x07, 0x86
#define QPE_UUID_ILineElementTextLine 0xa4e52ce8, 0x19f3, 0x4ab2, 0x8d, 0x25, 0xcc, 0x04, 0x30, 0x7d, 0xc6, 0x11
#define QPE_UUID_ICapabilityProbe 0x9cc5c248, 0x55f6, 0x44b7, 0x93, 0x54, 0x07, 0x5c, 0xd0, 0x1d, 0x8a, 0x3d

/* Classes. */
QPE_DEFINE_ID(CLSID_ExactModeller, QPE_UUID_CLASS_ExactModeller)
QPE_DEFINE_ID(CLSID_LineModeller, QPE_UUID_CLASS_LineModeller)
QPE_DEFINE_ID(CLSID_CapabilityProbe, QPE_UUID_CLASS_CapabilityProbe)

/* Interfaces. */
QPE_DEFINE_ID(IID_IExactModeller, QPE_UUID_IExactModeller)
QPE_DEFINE_ID(IID_IExactModeller2, QPE_UUID_IExactModeller2)
QPE_DEFINE_ID(IID_IPageInfo, QPE_UUID_IPageInfo)
QPE_DEFINE_ID(IID_IPageContents, QPE_UUID_IPageContents)
QPE_DEFINE_ID(IID_IPageArea, QPE_UUID_IPageArea)
QPE_DEFINE_ID(IID_IPageObject, QPE_UUID_IPageObject)
QPE_DEFINE_ID(IID_IPageFormat, QPE_UUID_IPageFormat)
QPE_DEFINE_ID(IID_IPageBorder, QPE_UUID_IPageBorder)
QPE_DEFINE_ID(IID_IPageLine, QPE_UUID_IPageLine)
QPE_DEFINE_ID(IID_IPagePicture, QPE_UUID_IPagePicture)
QPE_DEFINE_ID(IID_IPageBox, QPE_UUID_IPageBox)
QPE_DEFINE_ID(IID_IPageText, QPE_UUID_IPageText)
QPE_DEFINE_ID(IID_IPageParagraph, QPE_UUID_IPageParagraph)
QPE_DEFINE_ID(IID_IPageParagraph2, QPE_UUID_IPageParagraph2)
QPE_DEFINE_ID(IID_IPageTextLine, QPE_UUID_IPageTextLine)
QPE_DEFINE_ID(IID_IPageRun, QPE_UUID_IPageRun)
QPE_DEFINE_ID(IID_IPageRun2, QPE_UUID_IPageRun2)
QPE_DEFINE_ID(IID_IPageRun3, QPE_UUID_IPageRun3)
QPE_DEFINE_ID(IID_IPageFont, QPE_UUID_IPageFont)
QPE_DEFINE_ID(IID_IPageField, QPE_UUID_IPageField)
QPE_DEFINE_ID(IID_IPageSingleRun, QPE_UUID_IPageSingleRun)
QPE_DEFINE_ID(IID_IPageGroup, QPE_UUID_IPageGroup)
QPE_DEFINE_ID(IID_IPageSubPage, QPE_UUID_IPageSubPage)
QPE_DEFINE_ID(IID_IPageGrid, QPE_UUID_IPageGrid)
QPE_DEFINE_ID(IID_IPageGridCell, QPE_UUID_IPageGridCell)
QPE_DEFINE_ID(IID_ILineModeller, QPE_UUID_ILineModeller)
QPE_DEFINE_ID(IID_ILineArea, QPE_UUID_ILineArea)
QPE_DEFINE_ID(IID_ILine, QPE_UUID_ILine)
QPE_DEFINE_ID(IID_ILineElement, QPE_UUID_ILineElement)
QPE_DEFINE_ID(IID_ILineElementText, QPE_UUID_ILineElementText)
QPE_DEFINE_ID(IID_ILineElementTextLine, QPE_UUID_ILineElementTextLine)
QPE_DEFINE_ID(IID_ICapabilityProbe, QPE_UUID_ICapabilityProbe)

#ifdef __cplusplus
struct IExactModeller;
/* Names are enough to attach identifiers, so the types can stay incomplete here. Including the
   page model for the full definitions would be circular, as it includes this header. */
struct IExactModeller2;
struct IPageInfo;
struct IPageContents;
struct IPageArea;
struct IPageObject;
struct IPageFormat;
struct IPageBorder;
struct IPageLine;
struct IPagePicture;
struct IPageBox;
struct IPageText;
struct IPageParagraph;
struct IPageParagraph2;
struct IPageTextLine;
struct IPageRun;
struct IPageRun2;
struct IPageRun3;
struct IPageFont;
struct IPageField;
struct IPageSingleRun;
struct IPageGroup;
struct IPageSubPage;
struct IPageGrid;
struct IPageGridCell;
struct ILineModeller;
struct ILineArea;
struct ILine;
struct ILineElement;
struct ILineElementText;
struct ILineElementTextLine;
struct ICapabilityProbe;
/* Each of these specialises a template for its type, so it must come after the type's declaration
   and before the first __uuidof on it. The three classes have no C++ type here and are named only
   by their CLSID_ constants. */
QPE_UUID_DECL(IExactModeller, QPE_UUID_IExactModeller)
QPE_UUID_DECL(IExactModeller2, QPE_UUID_IExactModeller2)
QPE_UUID_DECL(IPageInfo, QPE_UUID_IPageInfo)
QPE_UUID_DECL(IPageContents, QPE_UUID_IPageContents)
QPE_UUID_DECL(IPageArea, QPE_UUID_IPageArea)
QPE_UUID_DECL(IPageObject, QPE_UUID_IPageObject)
QPE_UUID_DECL(IPageFormat, QPE_UUID_IPageFormat)
QPE_UUID_DECL(IPageBorder, QPE_UUID_IPageBorder)
QPE_UUID_DECL(IPageLine, QPE_UUID_IPageLine)
QPE_UUID_DECL(IPagePicture, QPE_UUID_IPagePicture)
QPE_UUID_DECL(IPageBox, QPE_UUID_IPageBox)
QPE_UUID_DECL(IPageText, QPE_UUID_IPageText)
QPE_UUID_DECL(IPageParagraph, QPE_UUID_IPageParagraph)
QPE_UUID_DECL(IPageParagraph2, QPE_UUID_IPageParagraph2)
QPE_UUID_DECL(IPageTextLine, QPE_UUID_IPageTextLine)
QPE_UUID_DECL(IPageRun, QPE_UUID_IPageRun)
QPE_UUID_DECL(IPageRun2, QPE_UUID_IPageRun2)
QPE_UUID_DECL(IPageRun3, QPE_UUID_IPageRun3)
QPE_UUID_DECL(IPageFont, QPE_UUID_IPageFont)
QPE_UUID_DECL(IPageField, QPE_UUID_IPageField)
QPE_UUID_DECL(IPageSingleRun, QPE_UUID_IPageSingleRun)
QPE_UUID_DECL(IPageGroup, QPE_UUID_IPageGroup)
QPE_UUID_DECL(IPageSubPage, QPE_UUID_IPageSubPage)
QPE_UUID_DECL(IPageGrid, QPE_UUID_IPageGrid)
QPE_UUID_DECL(IPageGridCell, QPE_UUID_IPageGridCell)
QPE_UUID_DECL(ILineModeller, QPE_UUID_ILineModeller)
QPE_UUID_DECL(ILineArea, QPE_UUID_ILineArea)
QPE_UUID_DECL(ILine, QPE_UUID_ILine)
QPE_UUID_DECL(ILineElement, QPE_UUID_ILineElement)
QPE_UUID_DECL(ILineElementText, QPE_UUID_ILineElementText)
QPE_UUID_DECL(ILineElementTextLine, QPE_UUID_ILineElementTextLine)
QPE_UUID_DECL(ICapabilityProbe, QPE_UUID_ICapabilityProbe)
#endif
