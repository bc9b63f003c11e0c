#pragma once

class QPixmap;

// The program's named pictures. Each accessor loads its drawing on first use
// and returns the same picture object for the rest of the run, so a control's
// current picture can be compared with an accessor's result by identity.
// A picture that cannot be loaded gives nullptr and is tried again next time.
#define TAVREL_PICTURES(X)                                                   \
    X(bmpNewCardBorderGrayL3, 33, 22)                                        \
    X(bmpNewCardMouseEnter, 33, 22)                                          \
    X(bmpTrashCanLargerGreyBorderG3, 33, 22)                                 \
    X(bmpTrashCanLargerBlackBorder, 33, 22)                                  \
    X(bmpTrashCanLargerGreyBorderG3_DISABLED, 33, 22)                        \
    X(bmpSaveToHardDiskBorderG3, 33, 22)                                     \
    X(bmpSaveToHardDiskBorderBlack, 33, 22)                                  \
    X(bmpSaveToHardDiskBorderG3Alert2, 33, 22)                               \
    X(bmpSaveToHardDiskBorderG3Alert2BlackBorder, 33, 22)                    \
    X(bmpSaveToHardDiskBorderG3_DISABLED, 33, 22)                            \
    X(bmpTavrelExportG3, 33, 22)                                             \
    X(bmpTavrelExportBorderBlack, 33, 22)                                    \
    X(bmpTavrelExportBorderG3_DISABLED, 33, 22)                              \
    X(bmpTavrelImportPlain, 33, 22)                                          \
    X(bmpTavrelImportBorderG3, 33, 22)                                       \
    X(bmpTavrelImportBorderBlack, 33, 22)                                    \
    X(bmpTavrelImportBorderG3_DISABLED, 33, 22)                              \
    X(bmpWrapText2, 33, 22)                                                  \
    X(bmpWrapText2BlackBorder, 33, 22)                                       \
    X(bmpWrapTextFalse2, 33, 22)                                             \
    X(bmpWrapTextFalseBlackBorder, 33, 22)                                   \
    X(bmpFileInfoBorderGrayL3, 33, 22)                                       \
    X(bmpFileInfoBorderBlack, 33, 22)                                        \
    X(bmpDownArrowForComboBoxBorderG3, 19, 22)                               \
    X(bmpDownArrowForComboBoxBorderBlack, 19, 22)                            \
    X(bmpSliderIndicatorCard1, 117, 19)                                      \
    X(bmpEyeClosed33x22_borderG3, 33, 22)                                    \
    X(bmpEyeClosed33x22_borderBlack, 33, 22)                                 \
    X(bmpEyeOpen33x22_boarderG3, 33, 22)                                     \
    X(bmpEyeOpen33x22_boarderBlack, 33, 22)                                  \
    X(passwordBackdropV2_scaled303, 303, 172)                                \
    X(bmpTavrelProgramIconV2_256x256, 256, 256)

namespace Pictures {

#define TAVREL_DECLARE_PICTURE(name, width, height) const QPixmap *name();
TAVREL_PICTURES(TAVREL_DECLARE_PICTURE)
#undef TAVREL_DECLARE_PICTURE

// The resource path that a picture's drawing is loaded from.
const char *resourcePathPrefix();

} // namespace Pictures
