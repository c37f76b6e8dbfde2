#pragma once
// Where the editor puts its controls, in the coordinates of the background each one sits
// on. The captions and sockets drawn into the backgrounds follow these numbers; the
// values marked "proposed" are this skin's suggestion where the editor leaves the choice.

namespace skingen::layout {

struct P {
    int x, y;
};

// BKG_41 (465 x 161): the effect panel.
inline constexpr P comb_mode{34, 114};      // SW_06 cells 15 x 16 at (-7, -6 + 16k)
inline constexpr P polarity{122, 44};       // FF_04, 15 x 18 at (-7, -6)
inline constexpr P knob_comb{187, 44};      // main knobs: 44 x 44 pictures at (-22, -22)
inline constexpr P knob_fdbk{247, 44};
inline constexpr P knob_fdbk_amnt{127, 123};
inline constexpr P knob_fdbk_filt{187, 123};
inline constexpr P knob_fdbk_reso{247, 123};
inline constexpr P knob_dist{319, 56};
inline constexpr P knob_filt{319, 125};
inline constexpr P knob_filt_reso{378, 125};
inline constexpr P filter_type{410, 109};   // SW_27_P 54 x 32 at (0, 0); cells 27 x 16

// BKG_38 (223 x 161): output, tempo, parameter read-out.
inline constexpr P fader{27, 24};           // FD_29_S 12 x 131 at (-6, -7); FD_29 30 x 14 at (-15, -7 + travel)
inline constexpr int fader_travel = 117;
inline constexpr P meter_left{53, 141};     // VR_02 10 x 120 at (-5, -119)
inline constexpr P meter_right{66, 141};
inline constexpr P clip{81, 26};            // FF_18 17 x 17 at (-8, -8)
inline constexpr P info_button{137, 60};    // PB_108 35 x 14
inline constexpr P tempo_spin{218, 94};     // SP_07: up 16 x 6 at (-13, -7), handle 16 x 3 at (-13, -1), down 16 x 6 at (-13, 2)
inline constexpr P value_box{109, 123};     // 102 x 11
inline constexpr P name_box{106, 136};      // 80 x 11
inline constexpr P unit_box{186, 136};      // 28 x 11

// BKG_39 (242 x 76): presets.
inline constexpr P program_buttons{4, 19};  // 17 x 15 each, 16 apart, rows of four
inline constexpr P store_toggle{69, 21};    // FF_31 36 x 29
inline constexpr P function_button{190, 21};  // PB_103.. 36 x 15; proposed: 16 apart downwards, the fourth at (154, 21)
inline constexpr P preset_knob{128, 38};    // proposed; KN_40 30 x 30 at (-15, -15), KN_40_P 40 x 40 at (-20, -20)
inline constexpr P preset_name{4, 59};      // proposed; 139 x 10
inline constexpr P preset_menu{147, 57};    // proposed; PB_106 17 x 15

// BKG_40_1 / BKG_40_0 (242 x 85): the LFO of the selected parameter (all proposed).
inline constexpr P lfo_wave{8, 24};         // SW_11_P 32 x 68 at (0, -12); cell k 16 x 13 at (16 (k / 5), -11 + 13 (k % 5))
inline constexpr P lfo_depth{72, 44};       // small knobs: 28 x 28 pictures at (-14, -14)
inline constexpr P lfo_period{122, 44};
inline constexpr P lfo_depth_box{138, 28};  // 100 x 10
inline constexpr P lfo_period_box{138, 52}; // 100 x 10

}  // namespace skingen::layout
