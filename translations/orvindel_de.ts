<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Recording stopped</source>
        <translation>Aufzeichnung beendet</translation>
    </message>
    <message>
        <source>Recording saved</source>
        <translation>Aufzeichnung gespeichert</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Orvindel</source>
        <translation>Orvindel beenden</translation>
    </message>
    <message>
        <source>Screen capture is available</source>
        <translation>Bildschirmaufnahme ist verfügbar</translation>
    </message>
    <message>
        <source>Recording %1</source>
        <translation>Aufzeichnung %1</translation>
    </message>
    <message>
        <source>Stop Recording  %1</source>
        <translation>Aufzeichnung beenden  %1</translation>
    </message>
    <message>
        <source>Capture Area / Window</source>
        <translation>Bereich / Fenster aufnehmen</translation>
    </message>
    <message>
        <source>Capture Full Screen</source>
        <translation>Ganzen Bildschirm aufnehmen</translation>
    </message>
    <message>
        <source>Scrolling Capture…</source>
        <translation>Scrollende Aufnahme …</translation>
    </message>
    <message>
        <source>Copy Text from Area (OCR)</source>
        <translation>Text aus Bereich kopieren (Texterkennung)</translation>
    </message>
    <message>
        <source>Add Background to Captures</source>
        <translation>Hintergrund zu Bildschirmfotos hinzufügen</translation>
    </message>
    <message>
        <source>Show Floating Preview</source>
        <translation>Schwebende Vorschau anzeigen</translation>
    </message>
    <message>
        <source>Record Area…</source>
        <translation>Bereich aufzeichnen …</translation>
    </message>
    <message>
        <source>Record Full Screen</source>
        <translation>Ganzen Bildschirm aufzeichnen</translation>
    </message>
    <message>
        <source>Record Microphone</source>
        <translation>Mikrofon aufzeichnen</translation>
    </message>
    <message>
        <source>Record System Audio</source>
        <translation>Systemton aufzeichnen</translation>
    </message>
    <message>
        <source>Open Screenshots Folder</source>
        <translation>Ordner für Bildschirmfotos öffnen</translation>
    </message>
    <message>
        <source>Open Recordings Folder</source>
        <translation>Ordner für Aufzeichnungen öffnen</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Bei Anmeldung starten</translation>
    </message>
    <message>
        <source>Check Screen Capture…</source>
        <translation>Bildschirmaufnahme prüfen …</translation>
    </message>
    <message>
        <source>Restart Orvindel</source>
        <translation>Orvindel neu starten</translation>
    </message>
</context>
<context>
    <name>BackdropPanel</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>No background</source>
        <translation>Kein Hintergrund</translation>
    </message>
    <message>
        <source>Custom color</source>
        <translation>Eigene Farbe</translation>
    </message>
    <message>
        <source>Padding</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Corners</source>
        <translation>Ecken</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Add this background to every new capture</source>
        <translation>Diesen Hintergrund jedem neuen Bildschirmfoto hinzufügen</translation>
    </message>
</context>
<context>
    <name>CanvasView</name>
    <message>
        <source>Type here…</source>
        <translation>Hier tippen …</translation>
    </message>
</context>
<context>
    <name>CaptureController</name>
    <message>
        <source>Area too small to record</source>
        <translation>Bereich zu klein für eine Aufzeichnung</translation>
    </message>
    <message>
        <source>Area too small for scrolling capture</source>
        <translation>Bereich zu klein für eine scrollende Aufnahme</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Speichern fehlgeschlagen</translation>
    </message>
    <message>
        <source>Screenshot saved</source>
        <translation>Bildschirmfoto gespeichert</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>In die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Captured</source>
        <translation>Aufgenommen</translation>
    </message>
    <message>
        <source>Text recognition cannot run: %1</source>
        <translation>Texterkennung nicht möglich: %1</translation>
    </message>
</context>
<context>
    <name>CaptureError</name>
    <message>
        <source>Screen capture failed</source>
        <translation>Bildschirmaufnahme fehlgeschlagen</translation>
    </message>
    <message>
        <source>Orvindel captures the screen through the X server. Check that the display is still running and reachable, then click “Restart Orvindel” to start it again.</source>
        <translation>Orvindel nimmt den Bildschirm über den X-Server auf. Prüfen Sie, ob die Anzeige noch läuft und erreichbar ist, und klicken Sie dann auf „Orvindel neu starten“, um das Programm erneut zu starten.</translation>
    </message>
    <message>
        <source>Restart Orvindel</source>
        <translation>Orvindel neu starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>EditorWindowController</name>
    <message>
        <source>Arrow (A)</source>
        <translation>Pfeil (A)</translation>
    </message>
    <message>
        <source>Rectangle (R)</source>
        <translation>Rechteck (R)</translation>
    </message>
    <message>
        <source>Highlight (H)</source>
        <translation>Hervorheben (H)</translation>
    </message>
    <message>
        <source>Blur / pixelate (B)</source>
        <translation>Weichzeichnen / verpixeln (B)</translation>
    </message>
    <message>
        <source>Text (T) — click on the image and type</source>
        <translation>Text (T) – ins Bild klicken und tippen</translation>
    </message>
    <message>
        <source>Numbered step (N) — click to add 1, 2, 3…</source>
        <translation>Nummerierter Schritt (N) – klicken, um 1, 2, 3 … hinzuzufügen</translation>
    </message>
    <message>
        <source>Pen (P)</source>
        <translation>Stift (P)</translation>
    </message>
    <message>
        <source>Annotation color</source>
        <translation>Farbe der Anmerkungen</translation>
    </message>
    <message>
        <source>Line thickness for arrows, boxes and pen. Applies to the selected item and new ones.</source>
        <translation>Linienstärke für Pfeile, Rechtecke und Stift. Gilt für das ausgewählte und neue Elemente.</translation>
    </message>
    <message>
        <source>Line thickness</source>
        <translation>Linienstärke</translation>
    </message>
    <message>
        <source>Text &amp; step-marker size (%1 / %2). Applies to the selected item and new ones.</source>
        <translation>Größe von Text und Schrittmarken (%1 / %2). Gilt für das ausgewählte und neue Elemente.</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Rückgängig (%1)</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Background color, padding &amp; shadow (%1 toggles)</source>
        <translation>Hintergrundfarbe, Rand und Schatten (%1 schaltet um)</translation>
    </message>
    <message>
        <source>Hide private info — blurs emails, phone &amp; card numbers, keys, passwords (%1)</source>
        <translation>Private Daten verbergen – verdeckt E-Mail-Adressen, Telefon- und Kartennummern, Schlüssel, Passwörter (%1)</translation>
    </message>
    <message>
        <source>Copy text from image — OCR (%1)</source>
        <translation>Text aus dem Bild kopieren – Texterkennung (%1)</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Anheften</translation>
    </message>
    <message>
        <source>Pin on top of all windows (%1)</source>
        <translation>Über allen Fenstern anheften (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save to Pictures/Orvindel (%1) · Save As… (%2)</source>
        <translation>In Bilder/Orvindel speichern (%1) · Speichern unter … (%2)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy to clipboard (%1)</source>
        <translation>In die Zwischenablage kopieren (%1)</translation>
    </message>
    <message>
        <source>Tip: drag items to move · drag the dots to resize · double-click text to edit</source>
        <translation>Tipp: Elemente ziehen zum Verschieben · Punkte ziehen zum Ändern der Größe · Doppelklick auf Text zum Bearbeiten</translation>
    </message>
    <message>
        <source>Orvindel — %1 × %2 px</source>
        <translation>Orvindel – %1 × %2 px</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Nicht gespeichert</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>JPEG image (*.jpg *.jpeg)</source>
        <translation>JPEG-Bild (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Recognizing text…</source>
        <translation>Text wird erkannt …</translation>
    </message>
    <message>
        <source>Text recognition cannot run: %1</source>
        <translation>Texterkennung nicht möglich: %1</translation>
    </message>
    <message>
        <source>No text found</source>
        <translation>Kein Text gefunden</translation>
    </message>
    <message numerus="yes">
        <source>Copied %n line(s) of text</source>
        <translation>
            <numerusform>%n Textzeile kopiert</numerusform>
            <numerusform>%n Textzeilen kopiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking for private info…</source>
        <translation>Private Daten werden gesucht …</translation>
    </message>
    <message>
        <source>No private info found</source>
        <translation>Keine privaten Daten gefunden</translation>
    </message>
    <message>
        <source>Private info is already hidden</source>
        <translation>Private Daten sind bereits verborgen</translation>
    </message>
    <message>
        <source>%1 · %2 to undo</source>
        <translation>%1 · %2 macht es rückgängig</translation>
    </message>
    <message>
        <source>Background on</source>
        <translation>Hintergrund an</translation>
    </message>
    <message>
        <source>Background off</source>
        <translation>Hintergrund aus</translation>
    </message>
</context>
<context>
    <name>GeneralPane</name>
    <message>
        <source>Launch Orvindel at login</source>
        <translation>Orvindel bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Startup:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>Show floating preview</source>
        <translation>Schwebende Vorschau anzeigen</translation>
    </message>
    <message>
        <source>Open the editor</source>
        <translation>Editor öffnen</translation>
    </message>
    <message>
        <source>Do nothing (just copy / save)</source>
        <translation>Nichts tun (nur kopieren / speichern)</translation>
    </message>
    <message>
        <source>After capture:</source>
        <translation>Nach der Aufnahme:</translation>
    </message>
    <message>
        <source>Copy screenshot to clipboard</source>
        <translation>Bildschirmfoto in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Save every screenshot to the folder automatically</source>
        <translation>Jedes Bildschirmfoto automatisch im Ordner speichern</translation>
    </message>
    <message>
        <source>Play capture sound</source>
        <translation>Aufnahmeton abspielen</translation>
    </message>
    <message>
        <source>Add my background to every capture</source>
        <translation>Meinen Hintergrund jedem Bildschirmfoto hinzufügen</translation>
    </message>
    <message>
        <source>Choose the background style in the editor with the Background button.</source>
        <translation>Den Hintergrundstil wählen Sie im Editor mit der Schaltfläche „Hintergrund“.</translation>
    </message>
    <message>
        <source>Orvindel could not be set to launch at login.</source>
        <translation>Orvindel konnte nicht für den Start bei der Anmeldung eingerichtet werden.</translation>
    </message>
    <message>
        <source>Orvindel could not be removed from launch at login.</source>
        <translation>Orvindel konnte nicht aus dem Start bei der Anmeldung entfernt werden.</translation>
    </message>
</context>
<context>
    <name>OCR</name>
    <message>
        <source>No text found</source>
        <translation>Kein Text gefunden</translation>
    </message>
    <message>
        <source>Copied text (1 line)</source>
        <translation>Text kopiert (1 Zeile)</translation>
    </message>
    <message numerus="yes">
        <source>Copied text (%n lines)</source>
        <translation>
            <numerusform>Text kopiert (%n Zeile)</numerusform>
            <numerusform>Text kopiert (%n Zeilen)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OverlayPainter</name>
    <message>
        <source>Drag to select  ·  Click a window  ·  Return = full screen  ·  C = copy color  ·  Esc = cancel</source>
        <translation>Ziehen zum Auswählen  ·  Fenster anklicken  ·  Eingabe = ganzer Bildschirm  ·  C = Farbe kopieren  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area with text to copy  ·  Esc = cancel</source>
        <translation>Bereich mit dem zu kopierenden Text auswählen  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area to record  ·  Click a window  ·  Return = full screen  ·  Esc = cancel</source>
        <translation>Aufzunehmenden Bereich auswählen  ·  Fenster anklicken  ·  Eingabe = ganzer Bildschirm  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area that scrolls (e.g. the page or chat)  ·  Click a window  ·  Esc = cancel</source>
        <translation>Scrollenden Bereich auswählen (z. B. Seite oder Chat)  ·  Fenster anklicken  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Drag to select  ·  Return = full screen  ·  C = copy color  ·  Esc = cancel</source>
        <translation>Ziehen zum Auswählen  ·  Eingabe = ganzer Bildschirm  ·  C = Farbe kopieren  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area to record  ·  Return = full screen  ·  Esc = cancel</source>
        <translation>Aufzunehmenden Bereich auswählen  ·  Eingabe = ganzer Bildschirm  ·  Esc = abbrechen</translation>
    </message>
    <message>
        <source>Select the area that scrolls (e.g. the page or chat)  ·  Esc = cancel</source>
        <translation>Scrollenden Bereich auswählen (z. B. Seite oder Chat)  ·  Esc = abbrechen</translation>
    </message>
</context>
<context>
    <name>OverlayView</name>
    <message>
        <source>Copied color %1</source>
        <translation>Farbe %1 kopiert</translation>
    </message>
</context>
<context>
    <name>OverlayWindow</name>
    <message>
        <source>Orvindel selection</source>
        <translation>Orvindel-Auswahl</translation>
    </message>
</context>
<context>
    <name>Pane</name>
    <message>
        <source>Settings could not be saved to %1</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden</translation>
    </message>
</context>
<context>
    <name>PinWindow</name>
    <message>
        <source>Pinned image</source>
        <translation>Angeheftetes Bild</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>In die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Speichern fehlgeschlagen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Bearbeiten …</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>PreviewPanel</name>
    <message>
        <source>Orvindel preview</source>
        <translation>Orvindel-Vorschau</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>In die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Speichern fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>PreviewView</name>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Copy file</source>
        <translation>Datei kopieren</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Edit / annotate</source>
        <translation>Bearbeiten / beschriften</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save to Pictures/Orvindel</source>
        <translation>In Bilder/Orvindel speichern</translation>
    </message>
    <message>
        <source>Pin on screen</source>
        <translation>Auf dem Bildschirm anheften</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
</context>
<context>
    <name>PrivacyScanner</name>
    <message>
        <source>1 card number</source>
        <translation>1 Kartennummer</translation>
    </message>
    <message numerus="yes">
        <source>%n card numbers</source>
        <translation>
            <numerusform>%n Kartennummer</numerusform>
            <numerusform>%n Kartennummern</numerusform>
        </translation>
    </message>
    <message>
        <source>1 ID number</source>
        <translation>1 Ausweisnummer</translation>
    </message>
    <message numerus="yes">
        <source>%n ID numbers</source>
        <translation>
            <numerusform>%n Ausweisnummer</numerusform>
            <numerusform>%n Ausweisnummern</numerusform>
        </translation>
    </message>
    <message>
        <source>1 bank account</source>
        <translation>1 Bankkonto</translation>
    </message>
    <message numerus="yes">
        <source>%n bank accounts</source>
        <translation>
            <numerusform>%n Bankkonto</numerusform>
            <numerusform>%n Bankkonten</numerusform>
        </translation>
    </message>
    <message>
        <source>1 IP address</source>
        <translation>1 IP-Adresse</translation>
    </message>
    <message numerus="yes">
        <source>%n IP addresses</source>
        <translation>
            <numerusform>%n IP-Adresse</numerusform>
            <numerusform>%n IP-Adressen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 API key / token</source>
        <translation>1 API-Schlüssel / Token</translation>
    </message>
    <message numerus="yes">
        <source>%n API key / tokens</source>
        <translation>
            <numerusform>%n API-Schlüssel / Token</numerusform>
            <numerusform>%n API-Schlüssel / Token</numerusform>
        </translation>
    </message>
    <message>
        <source>1 password</source>
        <translation>1 Passwort</translation>
    </message>
    <message numerus="yes">
        <source>%n passwords</source>
        <translation>
            <numerusform>%n Passwort</numerusform>
            <numerusform>%n Passwörter</numerusform>
        </translation>
    </message>
    <message>
        <source>1 email</source>
        <translation>1 E-Mail-Adresse</translation>
    </message>
    <message numerus="yes">
        <source>%n emails</source>
        <translation>
            <numerusform>%n E-Mail-Adresse</numerusform>
            <numerusform>%n E-Mail-Adressen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 phone number</source>
        <translation>1 Telefonnummer</translation>
    </message>
    <message numerus="yes">
        <source>%n phone numbers</source>
        <translation>
            <numerusform>%n Telefonnummer</numerusform>
            <numerusform>%n Telefonnummern</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Hid 1 item: %1</source>
        <translation>1 Element verborgen: %1</translation>
    </message>
    <message numerus="yes">
        <source>Hid %n items: %1</source>
        <translation>
            <numerusform>%n Element verborgen: %1</numerusform>
            <numerusform>%n Elemente verborgen: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QShortcut</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
</context>
<context>
    <name>Recorder</name>
    <message>
        <source>The display being recorded was disconnected.</source>
        <translation>Der aufgezeichnete Bildschirm wurde getrennt.</translation>
    </message>
    <message>
        <source>The area to record is not on the screen.</source>
        <translation>Der aufzuzeichnende Bereich liegt nicht auf dem Bildschirm.</translation>
    </message>
</context>
<context>
    <name>RecordingBorder</name>
    <message>
        <source>Recording area</source>
        <translation>Aufzeichnungsbereich</translation>
    </message>
</context>
<context>
    <name>RecordingPane</name>
    <message>
        <source>Record microphone</source>
        <translation>Mikrofon aufzeichnen</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>Ton:</translation>
    </message>
    <message>
        <source>Record system audio (sound from apps)</source>
        <translation>Systemton aufzeichnen (Ton aus Anwendungen)</translation>
    </message>
    <message>
        <source>Show mouse pointer</source>
        <translation>Mauszeiger zeigen</translation>
    </message>
    <message>
        <source>Video:</source>
        <translation>Video:</translation>
    </message>
    <message>
        <source>30 fps (smaller files)</source>
        <translation>30 fps (kleinere Dateien)</translation>
    </message>
    <message>
        <source>60 fps (smoother)</source>
        <translation>60 fps (flüssiger)</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Recordings are saved as .mov (H.264) in your Recordings folder.</source>
        <translation>Aufzeichnungen werden als .mov (H.264) in Ihrem Ordner für Aufzeichnungen gespeichert.</translation>
    </message>
</context>
<context>
    <name>SavingPane</name>
    <message>
        <source>Choose…</source>
        <translation>Wählen …</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Screenshots:</source>
        <translation>Bildschirmfotos:</translation>
    </message>
    <message>
        <source>Recordings:</source>
        <translation>Aufzeichnungen:</translation>
    </message>
    <message>
        <source>PNG (best quality)</source>
        <translation>PNG (beste Qualität)</translation>
    </message>
    <message>
        <source>JPEG (smaller files)</source>
        <translation>JPEG (kleinere Dateien)</translation>
    </message>
    <message>
        <source>Image format:</source>
        <translation>Bildformat:</translation>
    </message>
    <message>
        <source>JPEG quality:</source>
        <translation>JPEG-Qualität:</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Copying to the clipboard always uses full-quality PNG.</source>
        <translation>In die Zwischenablage wird immer als PNG in voller Qualität kopiert.</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Beispiel: %1</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Use This Folder</source>
        <translation>Diesen Ordner verwenden</translation>
    </message>
</context>
<context>
    <name>ScrollCaptureSession</name>
    <message>
        <source>Scroll down slowly…</source>
        <translation>Langsam scrollen …</translation>
    </message>
    <message>
        <source>Auto-scroll</source>
        <translation>Automatisch scrollen</translation>
    </message>
    <message>
        <source>Scroll automatically until the end of the page</source>
        <translation>Automatisch bis zum Ende der Seite scrollen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>%1 pt tall</source>
        <translation>%1 pt hoch</translation>
    </message>
    <message>
        <source>Capturing…  %1</source>
        <translation>Aufnahme läuft …  %1</translation>
    </message>
    <message>
        <source>Scroll down slowly…  (%1)</source>
        <translation>Langsam scrollen …  (%1)</translation>
    </message>
    <message>
        <source>Scrolled too fast — scroll back up a little</source>
        <translation>Zu schnell gescrollt – ein wenig zurück nach oben scrollen</translation>
    </message>
    <message>
        <source>Maximum length reached</source>
        <translation>Maximale Länge erreicht</translation>
    </message>
    <message>
        <source>Stop Auto-scroll</source>
        <translation>Automatisches Scrollen beenden</translation>
    </message>
    <message>
        <source>Nothing captured</source>
        <translation>Nichts aufgenommen</translation>
    </message>
</context>
<context>
    <name>SettingsWindowController</name>
    <message>
        <source>Orvindel Settings</source>
        <translation>Orvindel-Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufzeichnung</translation>
    </message>
</context>
<context>
    <name>Shortcut</name>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
</context>
<context>
    <name>ShortcutField</name>
    <message>
        <source>Use Ctrl, Alt or Super</source>
        <translation>Strg, Alt oder Super verwenden</translation>
    </message>
    <message>
        <source>Type shortcut…</source>
        <translation>Tastenkürzel drücken …</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keines</translation>
    </message>
</context>
<context>
    <name>ShortcutsPane</name>
    <message>
        <source>Capture full screen</source>
        <translation>Ganzen Bildschirm aufnehmen</translation>
    </message>
    <message>
        <source>Capture area / window</source>
        <translation>Bereich / Fenster aufnehmen</translation>
    </message>
    <message>
        <source>Copy text from area (OCR)</source>
        <translation>Text aus Bereich kopieren (Texterkennung)</translation>
    </message>
    <message>
        <source>Record area</source>
        <translation>Bereich aufzeichnen</translation>
    </message>
    <message>
        <source>Record full screen</source>
        <translation>Ganzen Bildschirm aufzeichnen</translation>
    </message>
    <message>
        <source>Scrolling capture</source>
        <translation>Scrollende Aufnahme</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>This shortcut is already used by the desktop or another app. Pick a different one.</source>
        <translation>Dieses Tastenkürzel wird bereits von der Arbeitsumgebung oder einem anderen Programm verwendet. Wählen Sie ein anderes.</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standard wiederherstellen</translation>
    </message>
    <message>
        <source>Click a shortcut, then press the new keys (include Ctrl, Alt or Super). Press Backspace to remove a shortcut, Esc to cancel. Press a recording or scrolling-capture shortcut again to finish.</source>
        <translation>Klicken Sie auf ein Tastenkürzel und drücken Sie dann die neuen Tasten (mit Strg, Alt oder Super). Rücktaste entfernt ein Tastenkürzel, Esc bricht ab. Ein Kürzel für Aufzeichnung oder scrollende Aufnahme beendet sie beim zweiten Drücken.</translation>
    </message>
    <message>
        <source>Already used</source>
        <translation>Bereits vergeben</translation>
    </message>
</context>
<context>
    <name>TrayHost</name>
    <message>
        <source>No system tray: run “orvindel settings” or “orvindel --help”</source>
        <translation>Kein Infobereich in der Leiste: „orvindel settings“ oder „orvindel --help“ ausführen</translation>
    </message>
</context>
<context>
    <name>TrayMain</name>
    <message>
        <source>Orvindel is already running.</source>
        <translation>Orvindel läuft bereits.</translation>
    </message>
    <message>
        <source>Orvindel is not running.</source>
        <translation>Orvindel läuft nicht.</translation>
    </message>
</context>
<context>
    <name>Verbs</name>
    <message>
        <source>orvindel backdrop IMAGE -o OUT [--style N] [--padding P] [--radius R] [--shadow on|off] [--scale S]
  puts the saved background (or the one the options describe) around IMAGE and writes OUT
  (PNG, or JPEG for .jpg/.jpeg). Styles: -1 none, 0-8 presets, 9 the custom colour.
  Padding (0-160) and radius (0-40) are in points, as in the background panel; S is pixels per
  point (default: the file&apos;s dpi / 72, else 1).</source>
        <translation>orvindel backdrop IMAGE -o OUT [--style N] [--padding P] [--radius R] [--shadow on|off] [--scale S]
  legt den gespeicherten Hintergrund (oder den von den Optionen beschriebenen) um IMAGE und
  schreibt OUT (PNG, oder JPEG bei .jpg/.jpeg). Stile: -1 keiner, 0-8 Vorlagen, 9 die eigene Farbe.
  Rand (0-160) und Radius (0-40) in Punkt, wie im Hintergrundfeld; S ist Pixel pro Punkt
  (Vorgabe: die dpi der Datei / 72, sonst 1).</translation>
    </message>
    <message>
        <source>usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>orvindel defaults read [KEY] | write KEY -bool|-int|-float|-string VALUE | delete KEY</source>
        <translation>orvindel defaults read [KEY] | write KEY -bool|-int|-float|-string VALUE | delete KEY</translation>
    </message>
    <message>
        <source>orvindel ocr IMAGE   (prints the text recognised in IMAGE)</source>
        <translation>orvindel ocr IMAGE   (gibt den in IMAGE erkannten Text aus)</translation>
    </message>
    <message>
        <source>orvindel redact IMAGE [-o OUT] [--json]   (covers private information; OUT defaults to &quot;IMAGE redacted&quot; next to IMAGE)</source>
        <translation>orvindel redact IMAGE [-o OUT] [--json]   (verdeckt private Daten; OUT ist ohne Angabe &quot;IMAGE redacted&quot; neben IMAGE)</translation>
    </message>
    <message>
        <source>orvindel shot [-o FILE]   (the screen under the pointer; .png or .jpg by extension)</source>
        <translation>orvindel shot [-o FILE]   (der Bildschirm unter dem Zeiger; .png oder .jpg nach der Endung)</translation>
    </message>
    <message>
        <source>orvindel stitch FRAME… -o OUT [--scale S] [--ignore-right PX]
  FRAME…            frames of one region, top of the page first, as it scrolled down
  -o, --output OUT  the stitched image (.png, or .jpg/.jpeg)
  --scale S         pixels per point of the frames (default 1)
  --ignore-right PX right-edge columns not matched, e.g. a scroll bar (default 24 × scale)</source>
        <translation>orvindel stitch FRAME… -o OUT [--scale S] [--ignore-right PX]
  FRAME…            Bilder eines Bereichs, oberes Seitenende zuerst, wie nach unten gescrollt
  -o, --output OUT  das zusammengesetzte Bild (.png, oder .jpg/.jpeg)
  --scale S         Pixel pro Punkt der Bilder (Vorgabe 1)
  --ignore-right PX nicht verglichene Spalten am rechten Rand, z. B. eine Bildlaufleiste
                    (Vorgabe 24 × Skalierung)</translation>
    </message>
    <message>
        <source>%1: %2, %3 px tall</source>
        <translation>%1: %2, %3 px hoch</translation>
    </message>
    <message numerus="yes">
        <source>Maximum length reached: the last %n frame(s) are left out.</source>
        <translation>
            <numerusform>Maximale Länge erreicht: das letzte Bild wird ausgelassen.</numerusform>
            <numerusform>Maximale Länge erreicht: die letzten %n Bilder werden ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>capture the screen under the pointer to a file</source>
        <translation>den Bildschirm unter dem Zeiger in eine Datei aufnehmen</translation>
    </message>
    <message>
        <source>read, write or delete a preference</source>
        <translation>eine Einstellung lesen, schreiben oder löschen</translation>
    </message>
    <message>
        <source>print the text recognised in an image</source>
        <translation>den in einem Bild erkannten Text ausgeben</translation>
    </message>
    <message>
        <source>cover private information in an image</source>
        <translation>private Daten in einem Bild verdecken</translation>
    </message>
    <message>
        <source>stitch scrolled frames into one tall image</source>
        <translation>gescrollte Bilder zu einem hohen Bild zusammensetzen</translation>
    </message>
    <message>
        <source>put a background around an image</source>
        <translation>einen Hintergrund um ein Bild legen</translation>
    </message>
    <message>
        <source>orvindel                 start the tray program (once per user and display)
orvindel %1
                         ask the running tray program to do that (starting it if needed)
verbs:
</source>
        <translation>orvindel                 das Programm im Infobereich starten (einmal je Benutzer und Anzeige)
orvindel %1
                         das laufende Programm darum bitten (und es bei Bedarf starten)
Befehle:
</translation>
    </message>
    <message>
        <source>run &apos;orvindel VERB --help&apos; for the options of a verb, &apos;orvindel --version&apos; for the version</source>
        <translation>&apos;orvindel VERB --help&apos; zeigt die Optionen eines Befehls, &apos;orvindel --version&apos; die Version</translation>
    </message>
    <message>
        <source>usage: orvindel [VERB [ARGS]]</source>
        <translation>Aufruf: orvindel [VERB [ARGS]]</translation>
    </message>
    <message>
        <source>usage: orvindel %1   (takes no arguments)</source>
        <translation>Aufruf: orvindel %1   (ohne Argumente)</translation>
    </message>
</context>
</TS>
