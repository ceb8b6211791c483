#pragma once
// Where every control of the two windows sits and what it says: client pixels at 96 dpi,
// texts exactly as the user sees them ("　" is the ideographic space).

#include <QPoint>
#include <QRect>
#include <QSize>

namespace layout {

/// A label: top-left corner and caption; it sizes itself to the caption.
struct LabelPlace {
    int left;
    int top;
    const char *caption;
};

/// A single-line text field: top-left corner, tab position and, for a result field, its initial
/// text (an input field starts with its parameter's default text from model/parametertable.h).
struct FieldPlace {
    int left;
    int top;
    int tab;
    const char *text = nullptr;
};

/// A push button: bounds, caption and tab position.
struct ButtonPlace {
    QRect bounds;
    const char *caption;
    int tab;
};

namespace form1 {

inline constexpr const char *caption = "Form1";
inline constexpr QPoint position{312, 182};
inline constexpr QSize outerSize{696, 472};   // frame included
inline constexpr QSize contentSize{665, 444}; // smaller client areas scroll
inline constexpr QSize fieldSize{113, 20};

inline constexpr LabelPlace Label1{216, 128, "n"};
inline constexpr LabelPlace Label2{8, 48, "Ｓ　"};
inline constexpr LabelPlace Label3{8, 120, "Ｊｐｈ　"};
inline constexpr LabelPlace Label4{216, 56, "Ｒｓ　"};
inline constexpr LabelPlace Label5{208, 96, "Ｒｓｈ　"};
inline constexpr LabelPlace Label6{8, 80, "Ｊo "};
inline constexpr LabelPlace Label7{32, 232, "Voc "};
inline constexpr LabelPlace Label8{8, 152, "T　"};
inline constexpr LabelPlace Label9{32, 264, "Isc "};
inline constexpr LabelPlace Label10{32, 296, "Pmax"};
inline constexpr LabelPlace Label11{32, 328, "F.F"};
inline constexpr LabelPlace Label12{16, 360, "変換効率"};
inline constexpr LabelPlace Label13{32, 392, "Roc"};
inline constexpr LabelPlace Label14{32, 424, "Rsc"};
inline constexpr LabelPlace Label15{88, 192, "　測定結果"};
inline constexpr LabelPlace Label16{208, 232, "[V]"};
inline constexpr LabelPlace Label17{208, 264, "[A]"}; // the short-circuit current is in amperes
inline constexpr LabelPlace Label18{208, 296, "[W]"};
inline constexpr LabelPlace Label19{208, 360, "[%]"};
inline constexpr LabelPlace Label20{208, 392, "[Ω]"};
inline constexpr LabelPlace Label21{208, 424, "［Ω〕"};
inline constexpr LabelPlace Label22{32, 16, "太陽電池のＩ－Ｖ特性の測定"};
inline constexpr LabelPlace Label23{456, 304, "図　　太陽電池のＩ-Ｖ特性"};
inline constexpr LabelPlace Label24{360, 48, ""};
inline constexpr LabelPlace Label25{152, 56, "[cm^2]"};
inline constexpr LabelPlace Label26{152, 88, "[A/cm^2]"};
inline constexpr LabelPlace Label27{152, 120, "[A/cm^2]"};
inline constexpr LabelPlace Label28{152, 152, "[K]"};
inline constexpr LabelPlace Label29{368, 56, "[Ω]"};
inline constexpr LabelPlace Label30{368, 88, "[Ω]"};

inline constexpr FieldPlace Edit1{32, 48, 0};
inline constexpr FieldPlace Edit2{32, 80, 1};
inline constexpr FieldPlace Edit3{32, 120, 2};
inline constexpr FieldPlace Edit4{248, 48, 3};
inline constexpr FieldPlace Edit5{248, 88, 4};
inline constexpr FieldPlace Edit6{248, 120, 5};
inline constexpr FieldPlace Edit7{32, 152, 6};
inline constexpr FieldPlace Edit8{72, 232, 8, "Edit8"};
inline constexpr FieldPlace Edit9{72, 264, 9, "Edit9"};
inline constexpr FieldPlace Edit10{72, 296, 10, "Edit10"};
inline constexpr FieldPlace Edit11{72, 328, 11, "Edit11"};
inline constexpr FieldPlace Edit12{72, 360, 12, "Edit12"};
inline constexpr FieldPlace Edit13{72, 392, 13, "Edit13"};
inline constexpr FieldPlace Edit14{72, 424, 14, "Edit14"};

inline constexpr ButtonPlace Button1{{376, 344, 145, 73}, "Start", 7};
inline constexpr ButtonPlace Button2{{560, 344, 105, 73}, "プログラム終了", 15};

inline constexpr QRect PaintBox1{408, 8, 241, 273}; // as designed, before FormCreate
inline constexpr int PaintBox1Top = 40;             // FormCreate's four changes
inline constexpr int PaintBox1Left = 400;
inline constexpr int PaintBox1Width = 250;
inline constexpr int PaintBox1Height = 250;

} // namespace form1

namespace aboutBox {

inline constexpr const char *caption = "バージョン情報";
inline constexpr QSize clientSize{298, 213};

inline constexpr QRect Panel1{8, 8, 281, 161};
inline constexpr QRect ProgramIcon{8, 8, 65, 57}; // inside Panel1, like the four labels
inline constexpr LabelPlace ProductName{88, 16, "Mirelka"};
inline constexpr LabelPlace Version{88, 40, "Version "}; // followed by the program's version
inline constexpr LabelPlace Copyright{8, 80, "Copyright (C) Mirelka developers"};
inline constexpr LabelPlace Comments{12, 104, "太陽電池の変換効率を求めるプログラム"};
inline constexpr int CommentsWidth = 206; // word-wrapped to this width
inline constexpr ButtonPlace OKButton{{111, 180, 75, 25}, "OK", 0};

} // namespace aboutBox

} // namespace layout
