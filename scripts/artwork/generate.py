#!/usr/bin/env python3
"""Lays out the embedded default device root (device/) and draws the application bundle's images (app/bundle/).

    scripts/artwork/generate.py [REPO]     (REPO defaults to the checkout this script lives in)

Everything written is deterministic, so running it again reproduces the committed files. Hand-written files
(the bundle's HTML pages, the command scripts' text) live in this script too, except Help.html and About.html,
which are kept as plain files in app/bundle/.
"""
import os
import plistlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.abspath(os.path.join(HERE, '..', '..'))
DEVICE = os.path.join(REPO, 'device')
BUNDLE = os.path.join(REPO, 'app', 'bundle')


def dev(path):
    """Real path in the embedded tree of a device path."""
    return os.path.join(DEVICE, path.lstrip('/'))


def write(path, data, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))
    os.chmod(path, mode)


def write_plist(path, value, binary=False):
    fmt = plistlib.FMT_BINARY if binary else plistlib.FMT_XML
    write(path, plistlib.dumps(value, fmt=fmt, sort_keys=True))


def save(canvas, path):
    write(path, canvas.png())


# ---------------------------------------------------------------------------------------------------------------
# The application bundle's images

BUNDLE_ROW_ICONS = {
    # name: (glyph, gradient top, gradient bottom)
    'ShowIcon.png': ('eye', '#6cc4ff', '#1d78d6'),
    'TGPOpts.png': ('window', '#7d8fa6', '#3c4a5e'),
    'Changes.png': ('document', '#8fd16a', '#3f8f2a'),
    'ShowWindow.png': ('window', '#ffb25b', '#d8661c'),
    'Toggles.png': ('toggles', '#5fa8ff', '#2458c8'),
    'activator.png': ('bolt', '#ff7a6b', '#c8281e'),
    'Themes.png': ('palette', '#d98cff', '#7a32c0'),
    'Apps.png': ('dock', '#56d6c4', '#138a7a'),
    'DisableToggles.png': ('toggles', '#b3b8bf', '#5d636b'),
    'NotificationOptions.png': ('bubble', '#ffcf5a', '#d88a10'),
    'Poof.png': ('poof', '#a0a8ff', '#4a52c8'),
    'MobileSubstrate.png': ('puzzle', '#c98a5a', '#7a4620'),
    'Settings.png': ('cog', '#a7b0ba', '#4f5862'),
    'Directory.png': ('folder', '#7ec3ff', '#2f7fd0'),
    'ToggleLabels.png': ('tag', '#ffa66b', '#d0601e'),
    'Title.png': ('title', '#8fb0d8', '#40608a'),
    'More.png': ('more', '#9ad27a', '#4a9a2c'),
    'MoreButtonLabels.png': ('buttons', '#f08ac0', '#b03a7a'),
    'Info.png': ('info', '#7ab8ff', '#2a6ad0'),
    'Refresh.png': ('respring', '#6ad0a0', '#1e8a5a'),
}


def draw_bundle():
    for name, (glyph, top, bottom) in BUNDLE_ROW_ICONS.items():
        save(art.row_icon(glyph, top, bottom), os.path.join(BUNDLE, name))
    save(art.app_icon(57, '#4f6a8c', '#1b2838', 'toggles'), os.path.join(BUNDLE, 'Icon.png'))
    save(art.app_icon(114, '#4f6a8c', '#1b2838', 'toggles'), os.path.join(BUNDLE, 'Icon@2x.png'))
    save(art.blank_placeholder(57), os.path.join(BUNDLE, 'blank.png'))
    save(art.transparent(30, 30), os.path.join(BUNDLE, 'blankimage.png'))
    save(art.checkmark(20), os.path.join(BUNDLE, 'Checkmark.png'))
    save(art.pinstripes(320, 415), os.path.join(BUNDLE, 'PinstripeBackground.png'))
    write_plist(os.path.join(BUNDLE, 'Info.plist'), BUNDLE_INFO)


BUNDLE_INFO = {
    'CFBundleIdentifier': 'com.marlowe.togglepane',
    'CFBundleDisplayName': 'Togglepane',
    'CFBundleName': 'Togglepane',
    'CFBundleExecutable': 'Togglepane',
    'CFBundleIconFile': 'Icon.png',
    'CFBundleIconFiles': ['Icon.png', 'Icon@2x.png'],
    'CFBundleVersion': '2.1.0',
    'CFBundleShortVersionString': '2.1',
    'CFBundleDevelopmentRegion': 'English',
    'CFBundleInfoDictionaryVersion': '6.0',
    'CFBundlePackageType': 'APPL',
    'MinimumOSVersion': '2.0',
    'UIPrerenderedIcon': False,
}


# ---------------------------------------------------------------------------------------------------------------
# The device: system version, model, toggles, themes

TOGGLE_NAMES = list(art.TOGGLES)  # the twelve installed toggles
TOGGLE_REQUESTS = {
    'Wi-Fi': ['com.togglepane.enablewifi', 'com.togglepane.disablewifi'],
    'Edge': ['com.togglepane.enableedge', 'com.togglepane.disableedge'],
    'SSH': ['com.togglepane.enablessh', 'com.togglepane.disablessh', 'com.togglepane.getsshstate'],
    'Respring': ['com.togglepane.respring'],
}
OFF_TOGGLE = 'Location'
WINDOW_TOGGLES = ['Wi-Fi', 'Bluetooth', 'Airplane', 'Location', 'Brightness', 'SSH', 'Respring', '3g']
NOTIFICATION_TOGGLES = ['Airplane', 'Wi-Fi', 'Brightness', 'Flashlight']

DS_STORE = b'\x00\x00\x00\x01Bud1' + bytes(26)  # the start of a real .DS_Store; only the name matters here


def lay_system():
    write_plist(dev('/System/Library/CoreServices/SystemVersion.plist'), {
        'ProductBuildVersion': '9B206', 'ProductCopyright': '1983-2012 Apple Inc.', 'ProductName': 'iPhone OS',
        'ProductVersion': '5.1.1'})
    write_plist(dev('/System/Library/CoreServices/Device.plist'), {'Model': 'iPhone', 'Name': "Lena's iPhone"})
    write(dev('/etc/hosts'), '##\n# Host Database\n#\n# localhost is used to configure the loopback interface\n'
                             '# when the system is booting.  Do not change this entry.\n##\n'
                             '127.0.0.1\tlocalhost\n255.255.255.255\tbroadcasthost\n::1             localhost\n')
    write_plist(dev('/var/mobile/Library/Preferences/com.apple.springboard.plist'), {
        'SBShowBatteryLevel': True, 'SBShowRSSI': False, 'SBAutoLockTime': 60, 'SBIconVisibility': True,
        'SBLastRollSleepTime': 0.0}, binary=True)
    write_plist(dev('/Library/LaunchDaemons/com.openssh.sshd.plist'), {
        'Label': 'com.openssh.sshd', 'Program': '/usr/libexec/sshd-keygen-wrapper',
        'ProgramArguments': ['/usr/sbin/sshd', '-i'], 'SessionCreate': True,
        'Sockets': {'Listeners': {'SockServiceName': 'ssh'}}, 'StandardErrorPath': '/dev/null',
        'inetdCompatibility': {'Wait': False}})
    write_plist(dev('/System/Library/LaunchDaemons/com.apple.SpringBoard.plist'), {
        'Label': 'com.apple.SpringBoard', 'Program': '/System/Library/CoreServices/SpringBoard.app/SpringBoard',
        'ProgramArguments': ['/System/Library/CoreServices/SpringBoard.app/SpringBoard'],
        'UserName': 'mobile', 'KeepAlive': True, 'RunAtLoad': True, 'ThrottleInterval': 5})


def lay_toggles():
    base = '/var/mobile/Library/Togglepane/Toggles/'
    for name in TOGGLE_NAMES:
        info = {'Name': name, 'Version': '1.0'}
        if name in TOGGLE_REQUESTS:
            info['Notifications'] = TOGGLE_REQUESTS[name]
        write_plist(dev(base + name + '/Info.plist'), info)
    write(dev(base + OFF_TOGGLE + '/OFF'), b'')
    write(dev(base + '.DS_Store'), DS_STORE)


def lay_preferences():
    write_plist(dev('/var/mobile/Library/Preferences/com.marlowe.togglepane.plist'), {
        'Toggles': WINDOW_TOGGLES,
        'NotificationToggles': NOTIFICATION_TOGGLES,
        'NotificationTheme': 'Midnight',
        'DockApps': ['com.apple.mobilesafari', 'com.apple.MobileSMS', 'com.apple.mobilephone',
                     'com.apple.mobilemail', 'com.quillgames.oldcrossword'],
    })
    # The icon hiding library's own record: one icon hidden already, so the hidden-icons screen shows a switch off.
    write_plist(dev('/var/mobile/Library/Preferences/libhide.plist'), {'HiddenIcons': ['com.apple.stocks']})


def lay_themes():
    base = '/var/mobile/Library/Togglepane/Themes/'
    for theme in ('Default', 'Midnight'):
        for name, draw in art.theme_images(theme).items():
            save(draw(), dev(base + theme + '/' + name))
        for toggle in TOGGLE_NAMES:
            save(art.toggle_image(theme, toggle, True), dev(base + theme + '/' + toggle + '/on.png'))
            save(art.toggle_image(theme, toggle, False), dev(base + theme + '/' + toggle + '/off.png'))
    # An unfinished theme: "Close.png" and "Power.png" are missing, one toggle has no "on.png".
    for name, draw in art.theme_images('Paper').items():
        if name not in ('Close.png', 'Power.png'):
            save(draw(), dev(base + 'Paper/' + name))
    for toggle in ('Wi-Fi', 'Bluetooth'):
        save(art.toggle_image('Paper', toggle, True), dev(base + 'Paper/' + toggle + '/on.png'))
        save(art.toggle_image('Paper', toggle, False), dev(base + 'Paper/' + toggle + '/off.png'))
    save(art.toggle_image('Paper', 'SSH', False), dev(base + 'Paper/SSH/off.png'))
    write(dev(base + '.DS_Store'), DS_STORE)
    write(dev(base + '.localized'), b'')
    write(dev(base + 'Default/.DS_Store'), DS_STORE)


# ---------------------------------------------------------------------------------------------------------------
# Applications, the installation cache, web clips

# (bundle dir, identifier, display name, icon style, glyph, top, bottom)
# icon styles: 'icon' icon.png (+@2x), 'Icon' Icon.png, 'iphone' icon~iphone.png, '2x' only icon@2x.png,
# 'file:NAME' CFBundleIconFile NAME (drawn as NAME or NAME.png), 'missing:NAME' CFBundleIconFile naming no file.
SYSTEM_APPS = [
    ('MobileSafari.app', 'com.apple.mobilesafari', 'Safari', 'icon', 'compass', '#7cc4ff', '#1a6ad8'),
    ('MobileMail.app', 'com.apple.mobilemail', 'Mail', 'Icon', 'envelope', '#8cc8ff', '#2a78d8'),
    ('MobilePhone.app', 'com.apple.mobilephone', 'Phone', 'icon', 'handset', '#7ee07a', '#1e9a28'),
    ('MobileSMS.app', 'com.apple.MobileSMS', 'Messages', 'icon', 'bubble', '#8ae67a', '#2aa832'),
    ('MobileSlideShow.app', 'com.apple.mobileslideshow', 'Photos', 'icon', 'flower', '#ffd66a', '#e88a1a'),
    ('MobileMusicPlayer.app', 'com.apple.mobileipod', 'Music', 'icon', 'note', '#ffa24a', '#e0501a'),
    ('MobileCal.app', 'com.apple.mobilecal', 'Calendar', 'file:Icon-Calendar', 'calendar', '#ff7a70', '#c82a22'),
    ('MobileNotes.app', 'com.apple.mobilenotes', 'Notes', 'iphone', 'document', '#fff07a', '#e0c02a'),
    ('Maps.app', 'com.apple.Maps', 'Maps', 'icon', 'pin', '#9ae08a', '#3a9a5a'),
    ('Weather.app', 'com.apple.weather', 'Weather', 'icon', 'cloud', '#6ab8ff', '#1a5ac8'),
    ('Stocks.app', 'com.apple.stocks', 'Stocks', 'icon', 'bars', '#5a6470', '#101418'),
    ('MobileTimer.app', 'com.apple.mobiletimer', 'Clock', 'icon', 'clock', '#4a4f58', '#0c0d10'),
    ('Calculator.app', 'com.apple.calculator', 'Calculator', 'icon', 'text:+-', '#8a8f98', '#2c3036'),
    ('Preferences.app', 'com.apple.Preferences', 'Settings', 'icon', 'cog', '#b8c0ca', '#5c6670'),
    ('AppStore.app', 'com.apple.AppStore', 'App Store', 'icon', 'text:A', '#7ab8ff', '#1a5ad0'),
    ('MobileStore.app', 'com.apple.MobileStore', 'iTunes', 'icon', 'note', '#c88aff', '#6a2ac8'),
    ('YouTube.app', 'com.apple.youtube', 'YouTube', 'icon', 'play', '#ff6a5a', '#b81a10'),
    ('MobileAddressBook.app', 'com.apple.MobileAddressBook', 'Contacts', 'file:Icon-Contacts.png', 'person',
     '#d8c8a8', '#8a7450'),
    ('VoiceMemos.app', 'com.apple.VoiceMemos', 'Voice Memos', 'icon', 'microphone', '#6a7078', '#1a1c20'),
    ('Camera.app', 'com.apple.camera', 'Camera', 'icon', 'camera', '#9aa2ac', '#3a4048'),
    ('Reminders.app', 'com.apple.reminders', 'Reminders', 'icon', 'checklist', '#ffffff', '#c8ccd2'),
    ('Compass.app', 'com.apple.compass', 'Compass', 'icon', 'compass', '#4a4f58', '#0c0d10'),
    ('Game Center.app', 'com.apple.gamecenter', 'Game Center', 'missing:Icon-GameCenter.png', 'text:GC',
     '#ffffff', '#ffffff'),
    # Items the application list leaves out; they are installed all the same, as on a device.
    ('WebSheet.app', 'com.apple.WebSheet', 'WebSheet', 'icon', 'globe', '#9aa2ac', '#4a5058'),
    ('FieldTest.app', 'com.apple.fieldtest', 'Field Test', 'icon', 'bars', '#9aa2ac', '#4a5058'),
    ('DemoApp.app', 'com.apple.DemoApp', 'DemoApp', 'icon', 'text:D', '#9aa2ac', '#4a5058'),
    ('AdSheet.app', 'com.apple.AdSheet', 'AdSheet', 'icon', 'text:AD', '#9aa2ac', '#4a5058'),
    ('AdSheetPhone.app', 'com.apple.AdSheetPhone', 'AdSheetPhone', 'icon', 'text:AD', '#9aa2ac', '#4a5058'),
    ('TrustMe.app', 'com.apple.TrustMe', 'TrustMe', 'icon', 'padlock', '#9aa2ac', '#4a5058'),
    ('iPodOut.app', 'com.apple.iphoneos.iPodOut', 'iPodOut', 'icon', 'note', '#9aa2ac', '#4a5058'),
    ('Setup.app', 'com.apple.purplebuddy', 'Setup', 'icon', 'text:S', '#9aa2ac', '#4a5058'),
    ('DiagnosticsService.app', 'com.apple.iosdiagnostics', 'Diagnostics', 'icon', 'text:DX', '#9aa2ac',
     '#4a5058'),
    ('Web.app', 'com.apple.webapp', 'Web', 'icon', 'globe', '#9aa2ac', '#4a5058'),
]
ROLE_ICONS = {
    'MobileSlideShow.app': [('icon-Camera.png', 'camera', '#9aa2ac', '#3a4048'),
                            ('icon-Photos.png', 'flower', '#ffd66a', '#e88a1a')],
    'MobileMusicPlayer.app': [('icon-MediaPlayer.png', 'note', '#ffa24a', '#e0501a'),
                              ('icon-AudioPlayer.png', 'note', '#ffb86a', '#e0701a'),
                              ('icon-VideoPlayer.png', 'play', '#6a7078', '#1a1c20')],
}
USER_APPS = [
    ('A1B2C3D4-0001-4A6B-9C1D-2E3F4A5B6C01', 'Skyline.app', 'com.lumenlabs.skyline', 'Skyline', 'icon', 'cloud',
     '#ffb08a', '#c8503a'),
    ('A1B2C3D4-0002-4A6B-9C1D-2E3F4A5B6C02', 'PocketChess.app', 'com.knightmove.pocketchess', 'Pocket Chess',
     'Icon', 'text:CH', '#d8b88a', '#7a5a2a'),
    ('A1B2C3D4-0003-4A6B-9C1D-2E3F4A5B6C03', 'TrailNotes.app', 'com.fieldbook.trailnotes', 'Trail Notes', 'icon',
     'pin', '#8ad08a', '#2a7a3a'),
    ('A1B2C3D4-0004-4A6B-9C1D-2E3F4A5B6C04', 'WordHunt.app', 'com.quillgames.wordhunt', 'word hunt', 'icon',
     'text:WH', '#ffd86a', '#c8901a'),
    ('A1B2C3D4-0005-4A6B-9C1D-2E3F4A5B6C05', 'TipCalc.app', 'com.smallsums.tipcalc', 'Tip Calc', '2x', 'text:TIP',
     '#8ae0c8', '#1a8a6a'),
    ('A1B2C3D4-0006-4A6B-9C1D-2E3F4A5B6C06', 'FlashCards.app', 'com.studyhall.flashcards', 'Flash Cards',
     'file:AppIcon', 'document', '#ff9ac8', '#c83a7a'),
    ('A1B2C3D4-0007-4A6B-9C1D-2E3F4A5B6C07', 'RadioDial.app', 'com.wavelength.radiodial', 'Radio Dial', 'icon',
     'bars', '#c8a0ff', '#5a2ac8'),
    ('A1B2C3D4-0008-4A6B-9C1D-2E3F4A5B6C08', 'StarChart.app', 'com.nightsky.starchart', 'Star Chart',
     'file:Icon-57.png', 'sun', '#3a4a8a', '#0a0e2a'),
    ('A1B2C3D4-0009-4A6B-9C1D-2E3F4A5B6C09', 'Ledger.app', 'com.pennywise.ledger', 'Ledger', 'icon', 'text:LG',
     '#a8d8a0', '#3a7a30'),
    ('A1B2C3D4-0010-4A6B-9C1D-2E3F4A5B6C10', 'Sudoku.app', 'com.gridworks.sudoku', 'Sudoku', 'icon', 'text:9',
     '#f0f0f0', '#a0a8b0'),
    ('A1B2C3D4-0011-4A6B-9C1D-2E3F4A5B6C11', 'Metronome.app', 'com.tempo.metronome', 'Metronome', 'icon', 'clock',
     '#ff8a6a', '#a8301a'),
    ('A1B2C3D4-0012-4A6B-9C1D-2E3F4A5B6C12', 'Recipes.app', 'com.kitchenshelf.recipes', 'Recipes', 'icon',
     'bag', '#ffc88a', '#c8701a'),
]
OWN_APP = ('Togglepane.app', BUNDLE_INFO['CFBundleIdentifier'])

WEB_CLIPS = [
    ('3A7F0C9E5B6D4E21A8B9C0D1E2F31415', 'Weather Radar', 'http://radar.example.com/', 'cloud', '#6ab8ff',
     '#1a5ac8'),
    ('9C41D2B7E05F4A3896C7B1A2D3E4F506', 'Bus Times', 'http://transit.example.org/times', 'text:BUS', '#ffd66a',
     '#c8901a'),
]

EXECUTABLE = '#!/bin/sh\n# Stand-in executable of {name}; the settings application never runs it.\nexit 0\n'


def info_for(identifier, display, executable, style):
    info = {
        'CFBundleIdentifier': identifier, 'CFBundleDisplayName': display, 'CFBundleName': display,
        'CFBundleExecutable': executable, 'CFBundleVersion': '1.0', 'CFBundlePackageType': 'APPL',
        'CFBundleInfoDictionaryVersion': '6.0',
    }
    if style == 'icon':
        info['CFBundleIconFiles'] = ['icon.png', 'icon@2x.png']
    elif style.startswith('file:') or style.startswith('missing:'):
        info['CFBundleIconFile'] = style.split(':', 1)[1]
    return info


def draw_app_icons(bundle_dir, style, glyph, top, bottom):
    icon = lambda size: art.app_icon(size, top, bottom, glyph)  # noqa: E731
    if style == 'icon':
        save(icon(57), os.path.join(bundle_dir, 'icon.png'))
        save(icon(114), os.path.join(bundle_dir, 'icon@2x.png'))
    elif style == 'Icon':
        save(icon(57), os.path.join(bundle_dir, 'Icon.png'))
    elif style == 'iphone':
        save(icon(57), os.path.join(bundle_dir, 'icon~iphone.png'))
    elif style == '2x':
        save(icon(114), os.path.join(bundle_dir, 'icon@2x.png'))
    elif style.startswith('file:'):
        name = style[5:]
        save(icon(57), os.path.join(bundle_dir, name if name.endswith('.png') else name + '.png'))


def lay_applications():
    system, user = {}, {}
    for bundle, identifier, display, style, glyph, top, bottom in SYSTEM_APPS:
        executable = bundle[:-4].replace(' ', '')
        path = '/Applications/' + bundle
        info = info_for(identifier, display, executable, style)
        # A few bundles carry binary property lists, as most do on a device.
        write_plist(dev(path + '/Info.plist'), info, binary=identifier.endswith(('safari', 'mobilecal', 'Maps')))
        write(dev(path + '/' + executable), EXECUTABLE.format(name=display), 0o755)
        draw_app_icons(dev(path), style, glyph, top, bottom)
        for name, g, t, b in ROLE_ICONS.get(bundle, []):
            save(art.app_icon(57, t, b, g), dev(path + '/' + name))
        system[identifier] = dict(info, Path=path, ApplicationType='System')
    bundle, identifier = OWN_APP
    system[identifier] = dict(BUNDLE_INFO, Path='/Applications/' + bundle, ApplicationType='System')
    for uuid, bundle, identifier, display, style, glyph, top, bottom in USER_APPS:
        executable = bundle[:-4]
        container = '/var/mobile/Applications/' + uuid
        path = container + '/' + bundle
        info = info_for(identifier, display, executable, style)
        write_plist(dev(path + '/Info.plist'), info)
        write(dev(path + '/' + executable), EXECUTABLE.format(name=display), 0o755)
        draw_app_icons(dev(path), style, glyph, top, bottom)
        os.makedirs(dev(container + '/Documents'), exist_ok=True)
        write(dev(container + '/Documents/.keep'), b'')
        user[identifier] = dict(info, Path=path, Container=container, ApplicationType='User')
    write_plist(dev('/var/mobile/Library/Caches/com.apple.mobile.installation.plist'),
                {'System': system, 'User': user, 'Metadata': {'Version': 1}})


def lay_web_clips():
    for identifier, title, url, glyph, top, bottom in WEB_CLIPS:
        base = '/var/mobile/Library/WebClips/' + identifier + '.webclip'
        write_plist(dev(base + '/Info.plist'), {'Title': title, 'URL': url, 'FullScreen': False,
                                                'IconIsPrecomposed': False, 'Removable': True})
        save(art.app_icon(57, top, bottom, glyph), dev(base + '/icon.png'))


# ---------------------------------------------------------------------------------------------------------------
# MobileSubstrate add-ons, command files, pages served for the demo

SUBSTRATE = [
    # (name, on, filter bundles)
    ('StatusClock', True, ['com.apple.springboard']),
    ('QuickReply', True, ['com.apple.MobileSMS', 'com.apple.springboard']),
    ('IconBadges', True, ['com.apple.springboard']),
    ('MobileSafety', True, ['com.apple.springboard']),
    ('SwipeNav', False, ['com.apple.mobilesafari']),
    ('LockInfo', False, ['com.apple.springboard']),
]
LIBRARY_STUB = '# Stand-in add-on library "{name}". The settings application only renames this file.\n'

COMMANDS = {
    'com.togglepane.cmd.clearcache': 'clearcache',
    'com.togglepane.cmd.syncclock': 'syncclock',
}
COMMAND_SCRIPT = '''#!/bin/sh
# Command file run by togglepaned when the notification of the same name arrives.
# Records that it ran in the device root's command log; it never touches anything outside the root.
[ -n "$TOGGLEPANE_ROOT" ] || {{ echo "{name}: TOGGLEPANE_ROOT is not set" >&2; exit 1; }}
mkdir -p "$TOGGLEPANE_ROOT/var/log"
echo "{line}" >> "$TOGGLEPANE_ROOT/var/log/commands.log"
'''


def lay_substrate():
    base = '/Library/MobileSubstrate/DynamicLibraries/'
    for name, on, bundles in SUBSTRATE:
        write(dev(base + name + ('.dylib' if on else '.disabled')), LIBRARY_STUB.format(name=name))
        write_plist(dev(base + name + '.plist'), {'Filter': {'Bundles': bundles}})


def lay_commands():
    base = '/var/mobile/Library/Togglepane/Commands/'
    for name, line in COMMANDS.items():
        write(dev(base + name), COMMAND_SCRIPT.format(name=name, line=line), 0o755)


CHANGELOG = '''<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=320">
<title>Togglepane changes</title>
<style>
body { font-family: Helvetica, Arial, sans-serif; font-size: 14px; margin: 10px; color: #222; }
h1 { font-size: 18px; } h2 { font-size: 15px; margin-bottom: 4px; color: #385487; }
ul { margin-top: 2px; padding-left: 18px; }
</style></head><body>
<h1>Togglepane change log</h1>
<h2>2.1</h2>
<ul>
<li>Separate toggle list for the iOS 5 notification widget ("Separate List").</li>
<li>Notification options: toggle labels, title, more-button row, info row, refresh on show.</li>
<li>Theme preview from the detail button of each theme.</li>
</ul>
<h2>2.0</h2>
<ul>
<li>Dock applications, up to twelve, with "Fix Blanks".</li>
<li>Hide home-screen icons and the Togglepane icon itself.</li>
<li>MobileSubstrate add-on switches for debugging.</li>
</ul>
<h2>1.5</h2>
<ul>
<li>Status bar date, free memory and 24-hour clock options.</li>
<li>Custom carrier name and user directory permission repair.</li>
</ul>
<p><small>This page is served from the device root for the offline demo.</small></p>
</body></html>
'''

HOUSE_AD = '''<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=320">
<style>
body { margin: 0; background: #1b2838; color: #fff; font: bold 15px Helvetica, Arial, sans-serif; }
a { color: #fff; text-decoration: none; display: block; height: 55px; line-height: 55px; text-align: center; }
</style></head><body><a href="/moreinfo/TogglepaneCL.php">Togglepane 2.1 &mdash; see what&rsquo;s new</a></body></html>
'''


def lay_web_pages():
    write(dev('/var/www/moreinfo/TogglepaneCL.php'), CHANGELOG)
    write(dev('/var/www/togglepane.php'), HOUSE_AD)
    # The ad order: house ad first, then AdMob and Millennial Media, one minute each.
    write(dev('/var/www/whichad_togglepanenew.php'), '3:60,0:60,1:60')


def main():
    draw_bundle()
    lay_system()
    lay_toggles()
    lay_preferences()
    lay_themes()
    lay_applications()
    lay_web_clips()
    lay_substrate()
    lay_commands()
    lay_web_pages()


if __name__ == '__main__':
    main()
