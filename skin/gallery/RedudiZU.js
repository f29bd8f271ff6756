// The gallery's script: event functions are named window_control_event and receive the
// control first; the window manager's members are reachable without their prefix.
var clicks = 0;

function checkboxes_window_count_btn_BtnClick(btn) {
    clicks += 1;
    btn.SetText("Clicked " + clicks + (clicks == 1 ? " time" : " times"));
}

function checkboxes_window_panel_chk_CkClick(box, checked) {
    FindPlugin("checkboxes_window", "script_panel").SetVisible(!box.IsChecked());
}

var spinning = false;

function values_window_spinner_btn_BtnClick(btn) {
    var spinner = FindPlugin("values_window", "spinner_anim");
    spinning = !spinning;
    if (spinning) spinner.Play(); else spinner.Stop();
    btn.SetText(spinning ? "Stop" : "Play");
}
